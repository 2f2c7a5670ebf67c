-- What the posting of the point of sale's takings needs: the accounting causals of the sale causals
-- on the receipts register (series 3) with their fixed accounts (one posting against a
-- counterpart, one opening the customer's open item), the accounts they name, the register's series
-- with its receipts counter, and three dollar sales on a day that has euro ones.
-- Loaded after the sales' totals and collections (vendite_incassi.sql). Sale keys 987001-987003.
INSERT OR IGNORE INTO Conti (IdConto, DsConto, IdMastro, FlTipoConto, FlContAnalitica) VALUES
    ('01010002', 'Cassa assegni', '0101', 1, 0),
    ('01010003', 'Buoni e ticket da incassare', '0101', 1, 0),
    ('01020002', 'Carte di credito da accreditare', '0102', 1, 0),
    ('01040002', 'Corrispettivi da versare', '0104', 1, 0),
    ('02020002', 'IVA su corrispettivi', '0202', 2, 0),
    ('02040001', 'Buoni regalo emessi', '0204', 2, 0),
    ('03040001', 'Sconti a pagare', '0304', 3, 0),
    ('03050001', 'Arrotondamenti passivi', '0305', 3, 0),
    ('04050001', 'Arrotondamenti attivi', '0405', 4, 0);
INSERT OR IGNORE INTO PianoConti (IdContoTp, IdConto, RagioneSociale, FlTipoConto)
SELECT 'SC', IdConto, DsConto, FlTipoConto FROM Conti
WHERE IdConto IN ('01010002', '01010003', '01020002', '01040002', '02020002', '02040001', '03040001', '03050001',
                  '04050001');

INSERT INTO CausaliContab (IdCausale, DsCausale, FlTipoRegistro, NumRegistro, FormatoDsRigo, Opzioni, Segno, FlPartite,
                           FlMovPartite, FlTipoDocumento, FlContCosto, IdContropartitaTp, IdContropartita) VALUES
    ('COR', 'Corrispettivi giornalieri', 3, 3, 'CORRISPETTIVI DEL [DataDocumento]', '', 'D', 0, 0, 7, 0, '', ''),
    ('COV', 'Corrispettivi da versare', 3, 3, 'CORRISPETTIVI DEL [DataDocumento]', '', 'D', 0, 0, 7, 0, 'SC', '01040002'),
    ('COP', 'Corrispettivi con partita cliente', 3, 3, 'SCONTRINO [NUMDOCUMENTO] DEL [DataDocumento]', '', 'D', 1, 1, 7, 0,
     '', '');
INSERT INTO CausaliContabCF (IdCausale, NomeCampo, ValoreCampo)
SELECT C.IdCausale, F.Nome, F.Conto
FROM (SELECT 'COR' AS IdCausale UNION ALL SELECT 'COV' UNION ALL SELECT 'COP') C,
     (SELECT 'IdCassa' AS Nome, '01010001' AS Conto UNION ALL SELECT 'IdCassaAssegni', '01010002'
      UNION ALL SELECT 'IdContoBancomat', '01020001' UNION ALL SELECT 'IdContoCartaCredito', '01020002'
      UNION ALL SELECT 'IdContoTicket', '01010003' UNION ALL SELECT 'IdIvaCorrisp', '02020002'
      UNION ALL SELECT 'IdAbbuoniAtt', '04030001' UNION ALL SELECT 'IdAbbuoniPas', '03030001'
      UNION ALL SELECT 'IdContoVoucher', '02040001' UNION ALL SELECT 'IdContoScontoAPag', '03040001'
      UNION ALL SELECT 'IdArrotondaAtt', '04050001' UNION ALL SELECT 'IdArrotondaPas', '03050001') F;
UPDATE CausaliVendita SET IdCausaleCont = CASE IdCausale WHEN 'VB' THEN 'COR' WHEN 'VNI' THEN 'COV' ELSE 'COP' END
WHERE IdCausale IN ('VB', 'VNI', 'VSC');

-- The last three cash sales on the counter again in dollars, on their day, with their totals and
-- collections.
INSERT INTO VenditeDettT (KVenditaDettT, Anno, Serie, Numero, DataDocumento, IdCassa, IdOperatore, IdCausale, IdClienteTp,
                          IdCliente, IdDivisa, Cambio, IdPagamento, NumeroScontrino, NumeroChiusura, FlTipoIncasso,
                          IdAgenteAddetto, Arrotondamento, Abbuono)
SELECT 987000 + ROW_NUMBER() OVER (ORDER BY KVenditaDettT), Anno, Serie, Numero, DataDocumento, IdCassa, IdOperatore,
       IdCausale, IdClienteTp, IdCliente, 'USD', 1.08, IdPagamento, 900 + NumeroScontrino, NumeroChiusura, 0,
       IdAgenteAddetto, 0, 0
FROM VenditeDettT
WHERE KVenditaDettT IN (SELECT KVenditaDettT FROM VenditeDettT WHERE IdCausale = 'VB' AND FlTipoIncasso = 0
                        AND Arrotondamento = 0 AND Abbuono = 0 AND KVenditaDettT < 987000
                        ORDER BY DataDocumento DESC, KVenditaDettT DESC LIMIT 3);
INSERT INTO VenditeDettTot (KVenditaDettT, TipoRecord, Progressivo, Codice, Importo1, Importo2, Importo3, Controvalore1,
                            Controvalore2, Controvalore3, Data, NumRata)
SELECT N.KVenditaDettT, X.TipoRecord, X.Progressivo, X.Codice, ROUND(X.Controvalore1 * 1.08, 2),
       ROUND(X.Controvalore2 * 1.08, 2), ROUND(X.Controvalore3 * 1.08, 2), X.Controvalore1, X.Controvalore2,
       X.Controvalore3, X.Data, X.NumRata
FROM VenditeDettT N
INNER JOIN VenditeDettT O ON O.KVenditaDettT < 987000 AND O.DataDocumento = N.DataDocumento AND O.IdCassa = N.IdCassa
                         AND O.NumeroScontrino + 900 = N.NumeroScontrino
INNER JOIN VenditeDettTot X ON X.KVenditaDettT = O.KVenditaDettT
WHERE N.KVenditaDettT BETWEEN 987001 AND 987003;
INSERT INTO VenditeDettInc (KVenditaDettT, NumRiga, IdTipoIncasso, FlTipoIncasso, IdContoCont, IncassoContN, CVLIncassoContN)
SELECT X.KVenditaDettT, 1, 'CON', 0, '01010001', SUM(X.Importo1), SUM(X.Controvalore1)
FROM VenditeDettTot X WHERE X.KVenditaDettT BETWEEN 987001 AND 987003 AND X.TipoRecord = 'TDC'
GROUP BY X.KVenditaDettT;

-- The receipts register's series in every year with sales, and the year's VAT base.
INSERT OR IGNORE INTO ProtIva (Anno, Serie, DsSerie) SELECT DISTINCT Anno, 3, 'Corrispettivi' FROM VenditeDettT;
UPDATE ProtIva SET NumUltCorr = 0 WHERE Serie = 3;
INSERT OR IGNORE INTO ProtIVABase (Anno) SELECT DISTINCT Anno FROM VenditeDettT;
