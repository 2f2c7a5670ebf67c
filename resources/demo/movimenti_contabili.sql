-- The demo's general ledger: the chart's ledger accounts of eight characters, a journal entry and a
-- VAT registration for every posted invoice (sales on register 1, purchases on register 4, each
-- invoice pointing at its account's row), the opening entries of the running year from the
-- previous years' balances, and the account balances and the customers' and suppliers' yearly VAT
-- totals worked out from those rows as the general-ledger module keeps them. Loaded after the
-- documents, the open items (partite.sql) and the registries (registri.sql). Journal and VAT keys
-- stay below 20000.

-- The ledger accounts the entries use, in place of the three four-digit ones; the kind 3 costs
-- and 4 revenues start every year from nothing, 1 and 2 are assets and liabilities.
DELETE FROM PianoConti WHERE IdContoTp = 'SC' AND IdConto IN ('0101', '0501', '0502');
INSERT OR IGNORE INTO Conti (IdConto, DsConto, IdMastro, FlTipoConto, FlContAnalitica) VALUES
    ('01010001', 'Cassa contanti', '0101', 1, 0),
    ('01020001', 'Banca c/c ordinario', '0102', 1, 0),
    ('01030001', 'Effetti attivi in portafoglio', '0103', 1, 0),
    ('01040001', 'Crediti verso clienti', '0104', 1, 0),
    ('01050001', 'IVA su acquisti', '0105', 1, 0),
    ('01060001', 'Ritenute d''acconto subite', '0106', 1, 0),
    ('02010001', 'Debiti verso fornitori', '0201', 2, 0),
    ('02020001', 'IVA su vendite', '0202', 2, 0),
    ('02030001', 'Bilancio di apertura', '0203', 2, 0),
    ('03010001', 'Merci c/acquisti', '0301', 3, 1),
    ('03020001', 'Perdite su cambi', '0302', 3, 0),
    ('04010001', 'Merci c/vendite', '0401', 4, 1),
    ('04020001', 'Utili su cambi', '0402', 4, 0);
UPDATE Conti SET FlTipoConto = 1 WHERE IdConto = '01030001';
INSERT OR IGNORE INTO PianoConti (IdContoTp, IdConto, RagioneSociale)
SELECT 'SC', IdConto, DsConto FROM Conti WHERE length(IdConto) = 8;
-- Every account's kind: the ledger accounts as their table has them (its purchases 3, its sales 4),
-- customers 1 and suppliers 2, with their mail addresses.
UPDATE PianoConti SET
    FlTipoConto = (SELECT CASE WHEN length(C.IdConto) = 8 THEN C.FlTipoConto WHEN C.FlTipoConto = 5 THEN 3
                               WHEN C.FlTipoConto = 6 THEN 4 ELSE 0 END FROM Conti C WHERE C.IdConto = PianoConti.IdConto),
    FlContAnalitica = (SELECT C.FlContAnalitica FROM Conti C WHERE C.IdConto = PianoConti.IdConto)
WHERE IdContoTp = 'SC' AND IdConto IN (SELECT IdConto FROM Conti);
UPDATE PianoConti SET FlTipoConto = 1,
    EMail = IFNULL((SELECT A.EMail FROM Clienti A WHERE A.IdConto = PianoConti.IdConto), ''),
    EMailPEC = IFNULL((SELECT A.EMailPEC FROM Clienti A WHERE A.IdConto = PianoConti.IdConto), '')
WHERE IdContoTp = 'CL';
UPDATE PianoConti SET FlTipoConto = 2,
    EMail = IFNULL((SELECT A.EMail FROM Fornitori A WHERE A.IdConto = PianoConti.IdConto), ''),
    EMailPEC = IFNULL((SELECT A.EMailPEC FROM Fornitori A WHERE A.IdConto = PianoConti.IdConto), '')
WHERE IdContoTp = 'FO';
-- The company's fixed accounts name the new codes.
UPDATE Configurazioni SET Opzioni = replace(replace(replace(Opzioni,
    'IdContoCassa=0101', 'IdContoCassa=01010001'),
    'IdContoIvaVendite=0501', 'IdContoIvaVendite=02020001'),
    'IdContoIvaAcquisti=0502', 'IdContoIvaAcquisti=01050001')
WHERE Modulo = 'BBAS' AND NumConfig = '03';

-- A supplier's credit note has a causal of its own on the purchases register, and a document
-- type of the purchases with the credit notes' sign.
INSERT OR IGNORE INTO CausaliContab (IdCausale, DsCausale, FlTipoRegistro, FormatoDsRigo, Opzioni) VALUES
    ('NCA', 'Nota di credito da fornitore', 4, 'NC [NUMDOCUMENTO] DEL [DataDocumento]', '');
-- The VAT document type each invoice causal posts; none of them keeps its sales out of split payment.
UPDATE CausaliContab SET FlTipoDocumento = CASE IdCausale WHEN 'FV' THEN 1 WHEN 'NCV' THEN 3 WHEN 'FA' THEN 11 ELSE 12 END
WHERE IdCausale IN ('FV', 'NCV', 'FA', 'NCA');

-- The posted documents, in the order they were registered: sales (side 1) and purchases (side 2),
-- each with its one VAT line (the demo's invoices are all at the ordinary rate, in euro), the
-- accounting causal, the VAT document type and the open item its instalments make, when they make
-- one.
CREATE TEMP TABLE DemoDoc AS
SELECT 1 AS Lato, F.KFattCliT AS KDoc, F.IdClienteTp AS Tp, F.IdCliente AS Conto, F.DataDocumento AS Data,
       CAST(F.Numero AS TEXT) AS Num, CASE WHEN C.FlTipoDocumento = 3 THEN 3 ELSE 1 END AS TipoDoc,
       CASE WHEN C.FlTipoDocumento = 3 THEN 'NCV' ELSE 'FV' END AS Causale,
       CASE WHEN C.FlTipoDocumento = 3 THEN 'NC ' ELSE 'FT ' END AS Sigla,
       I.Controvalore1 AS Imponibile, I.Controvalore2 AS Imposta, D.Controvalore1 AS Totale,
       F.Anno AS EsercizioPart, F.KFattCliT AS ProtocolloPart
FROM FattureCliTeste F
INNER JOIN CausaliFattCli C ON C.IdCausale = F.IdCausale
INNER JOIN FattureCliTot I ON I.KFattCliT = F.KFattCliT AND I.TipoRecord = 'TII' AND I.Progressivo = 1
INNER JOIN FattureCliTot D ON D.KFattCliT = F.KFattCliT AND D.TipoRecord = 'TDC' AND D.Progressivo = 1
WHERE F.FlContab = 1
UNION ALL
SELECT 2, F.KFattForT, F.IdFornitoreTp, F.IdFornitore, F.DataDocumento, CAST(F.Numero AS TEXT),
       CASE WHEN C.FlTipoDocumento = 3 THEN 12 ELSE 11 END,
       CASE WHEN C.FlTipoDocumento = 3 THEN 'NCA' ELSE 'FA' END,
       CASE WHEN C.FlTipoDocumento = 3 THEN 'NC ' ELSE 'FT ' END,
       I.Controvalore1, I.Controvalore2, D.Controvalore1, F.Anno, 100000 + F.KFattForT
FROM FattureForTeste F
INNER JOIN CausaliFattFor C ON C.IdCausale = F.IdCausale
INNER JOIN FattureForTot I ON I.KFattForT = F.KFattForT AND I.TipoRecord = 'TII' AND I.Progressivo = 1
INNER JOIN FattureForTot D ON D.KFattForT = F.KFattForT AND D.TipoRecord = 'TDC' AND D.Progressivo = 1
WHERE F.FlContab = 1;
CREATE TEMP TABLE DemoReg AS
SELECT ROW_NUMBER() OVER (ORDER BY Data, Lato, KDoc) AS K, D.*,
       CAST(strftime('%Y', Data) AS INTEGER) AS Anno, CAST(strftime('%m', Data) AS INTEGER) AS Mese,
       ROW_NUMBER() OVER (PARTITION BY strftime('%Y', Data), Lato ORDER BY Data, KDoc) AS NReg,
       -- 1: the account's row in debit (a sale, a supplier's credit note), -1 in credit.
       CASE WHEN TipoDoc IN (3, 11) THEN -1 ELSE 1 END AS Segno,
       CASE WHEN EXISTS (SELECT 1 FROM Scadenze S WHERE S.TipoScadenza = D.Lato AND S.Esercizio = D.EsercizioPart
                         AND S.Protocollo = D.ProtocolloPart) THEN 1 ELSE 0 END AS ConPartita
FROM DemoDoc D;
DROP TABLE DemoDoc;
-- The invoices and the open items below find their registration by key, not by reading them all.
CREATE INDEX DemoReg_Doc ON DemoReg (Lato, KDoc);
CREATE INDEX DemoReg_Partita ON DemoReg (Lato, EsercizioPart, ProtocolloPart);

-- The heads: one entry per document, numbered later by date within its year.
INSERT INTO MovContabiliT (KMovConT, Esercizio, Protocollo, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza,
                           IdCausale, NumRegistro, NumDocumento, DataDocumento, IdOperatore)
SELECT K, Anno, 0, Data, Data, Anno, Mese, Causale, 1, Num, Data, 1 FROM DemoReg;

-- Three rows each: the customer or supplier for the whole document, the sales or purchases for the
-- taxable amount, the VAT on the other side; the account's row carries the document's open item.
CREATE TEMP TABLE DemoRighe AS
SELECT R.*, N.N AS Rigo, CASE N.N WHEN 1 THEN R.Totale WHEN 2 THEN R.Imponibile ELSE R.Imposta END AS Importo,
       CASE WHEN (N.N = 1) = (R.Segno = 1) THEN 1 ELSE 0 END AS InDare
FROM DemoReg R CROSS JOIN (SELECT 1 AS N UNION ALL SELECT 2 UNION ALL SELECT 3) N;
INSERT INTO MovContabili (KMovCon, KMovConT, Esercizio, NumOrdine, DataMovimento, DataCompetenza, IdCausale, Descrizione2,
                          IdContoTp, IdConto, IdContropartitaTp, IdContropartita, Dare, Avere, DareDivisa, AvereDivisa,
                          IdDivisa, DataCambio, Cambio, EsercizioComp, NumRegistro, NumDocumento, DataDocumento, IdOperatore,
                          FlTipoPartita, EsercizioPart, ProtocolloPart, FlSaldoConto)
SELECT K * 3 - 3 + Rigo, K, Anno, Rigo * 1024, Data, Data, Causale, Sigla || Num || ' DEL ' || strftime('%d/%m/', Data) || substr(strftime('%Y', Data), 3),
       CASE Rigo WHEN 1 THEN Tp ELSE 'SC' END,
       CASE Rigo WHEN 1 THEN Conto
                 WHEN 2 THEN CASE Lato WHEN 1 THEN '04010001' ELSE '03010001' END
                 ELSE CASE Lato WHEN 1 THEN '02020001' ELSE '01050001' END END,
       CASE Rigo WHEN 1 THEN 'SC' ELSE Tp END,
       CASE Rigo WHEN 1 THEN CASE Lato WHEN 1 THEN '04010001' ELSE '03010001' END ELSE Conto END,
       Importo * InDare, Importo * (1 - InDare), Importo * InDare, Importo * (1 - InDare),
       'EUR', Data, 1, Anno, 1, Num, Data, 1,
       CASE WHEN Rigo = 1 AND ConPartita = 1 THEN Lato ELSE 0 END,
       CASE WHEN Rigo = 1 AND ConPartita = 1 THEN EsercizioPart ELSE 0 END,
       CASE WHEN Rigo = 1 AND ConPartita = 1 THEN ProtocolloPart ELSE 0 END, 1
FROM DemoRighe;
DROP TABLE DemoRighe;

-- The VAT registrations: sales on register 1, purchases on register 4, numbered within the year.
INSERT INTO MovIvaT (KRegIvaT, KMovConT, Anno, TipoRegistro, NumRegistro, NRegistrazione, FlTipoDocumento, DataMovimento,
                     AnnoCompetenza, MeseCompetenza, IdCausale, NumDocumento, DataDocumento, IdContoTp, IdConto, IdDivisa,
                     Imponibile, Imposta, TotDocumento, ImponibileDiv, ImpostaDiv, TotDocumentoDiv)
SELECT K, K, Anno, CASE Lato WHEN 1 THEN 1 ELSE 4 END, 1, NReg, TipoDoc, Data, Anno, Mese, Causale, Num, Data, Tp, Conto,
       'EUR', Imponibile, Imposta, Totale, Imponibile, Imposta, Totale
FROM DemoReg;
INSERT INTO MovIva (KRegiva, KRegIvaT, Anno, TipoRegistro, NumRegistro, NRegistrazione, AnnoCompetenza, MeseCompetenza,
                    DataMovimento, DataDocumento, NumDocumento, IdIva, Imponibile, Imposta, ImponibileDiv, ImpostaDiv, IdDivisa,
                    FlTipoDocumento, FlLibero01, IdContoTp, IdConto, FlProgrCliFor, FlProgrIva)
SELECT K, K, Anno, CASE Lato WHEN 1 THEN 1 ELSE 4 END, 1, NReg, Anno, Mese, Data, Data, Num, '22', Imponibile, Imposta,
       Imponibile, Imposta, 'EUR', TipoDoc, 0, Tp, Conto, 1, 1
FROM DemoReg;

-- Each invoice points at its account's row; the instalments of its open item at the same row.
UPDATE FattureCliTeste SET KMovConDoc = (SELECT R.K * 3 - 2 FROM DemoReg R WHERE R.Lato = 1 AND R.KDoc = FattureCliTeste.KFattCliT)
WHERE FlContab = 1 AND KFattCliT IN (SELECT KDoc FROM DemoReg WHERE Lato = 1);
UPDATE FattureForTeste SET KMovConDoc = (SELECT R.K * 3 - 2 FROM DemoReg R WHERE R.Lato = 2 AND R.KDoc = FattureForTeste.KFattForT)
WHERE FlContab = 1 AND KFattForT IN (SELECT KDoc FROM DemoReg WHERE Lato = 2);
UPDATE Scadenze SET KMovCon = (SELECT R.K * 3 - 2 FROM DemoReg R WHERE R.ConPartita = 1 AND R.Lato = Scadenze.TipoScadenza
                               AND R.EsercizioPart = Scadenze.Esercizio AND R.ProtocolloPart = Scadenze.Protocollo)
WHERE KMovCon = 0 AND FlEffetto = 0 AND IdTipoMovimento IN ('RB', 'RD', 'BB')
  AND EXISTS (SELECT 1 FROM DemoReg R WHERE R.ConPartita = 1 AND R.Lato = Scadenze.TipoScadenza
              AND R.EsercizioPart = Scadenze.Esercizio AND R.ProtocolloPart = Scadenze.Protocollo);

-- The opening of the running year, on its first day: every asset and liability account with the
-- balance the previous years' invoices left it, against the opening balance account, which takes
-- the difference (the years' result).
CREATE TEMP TABLE DemoApertura AS
SELECT M.IdContoTp, M.IdConto, ROUND(SUM(M.Dare) - SUM(M.Avere), 2) AS Saldo
FROM MovContabili M
LEFT JOIN PianoConti P ON P.IdContoTp = M.IdContoTp AND P.IdConto = M.IdConto
WHERE M.KMovConT IN (SELECT KMovConT FROM MovIvaT) AND M.EsercizioComp < CAST(strftime('%Y', 'now', 'localtime') AS INTEGER)
  AND IFNULL(P.FlTipoConto, 0) NOT IN (3, 4)
GROUP BY M.IdContoTp, M.IdConto
HAVING ROUND(SUM(M.Dare) - SUM(M.Avere), 2) <> 0;
INSERT INTO DemoApertura SELECT 'SC', '02030001', -ROUND(SUM(Saldo), 2) FROM DemoApertura;
INSERT INTO MovContabiliT (KMovConT, Esercizio, Protocollo, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza,
                           IdCausale, IdOperatore, FlOrigine)
SELECT (SELECT MAX(K) + 1 FROM DemoReg), CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 0,
       datetime(date('now', 'localtime', 'start of year')), datetime(date('now', 'localtime', 'start of year')),
       CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 'APE', 1, 7;
INSERT INTO MovContabili (KMovCon, KMovConT, Esercizio, NumOrdine, DataMovimento, DataCompetenza, IdCausale, Descrizione2,
                          IdContoTp, IdConto, Dare, Avere, DareDivisa, AvereDivisa, IdDivisa, Cambio, EsercizioComp,
                          IdOperatore, FlOrigine, FlSaldoConto)
SELECT (SELECT MAX(K) * 3 FROM DemoReg) + ROW_NUMBER() OVER (ORDER BY A.IdContoTp = 'SC' AND A.IdConto = '02030001', A.IdContoTp, A.IdConto),
       T.KMovConT, T.Esercizio,
       1024 * ROW_NUMBER() OVER (ORDER BY A.IdContoTp = 'SC' AND A.IdConto = '02030001', A.IdContoTp, A.IdConto),
       T.DataMovimento, T.DataMovimento, 'APE', 'APERTURA CONTI', A.IdContoTp, A.IdConto,
       CASE WHEN A.Saldo > 0 THEN A.Saldo ELSE 0 END, CASE WHEN A.Saldo < 0 THEN -A.Saldo ELSE 0 END,
       CASE WHEN A.Saldo > 0 THEN A.Saldo ELSE 0 END, CASE WHEN A.Saldo < 0 THEN -A.Saldo ELSE 0 END,
       'EUR', 1, T.Esercizio, 1, 7, 1
FROM DemoApertura A
CROSS JOIN MovContabiliT T
WHERE T.KMovConT = (SELECT MAX(K) + 1 FROM DemoReg) AND A.Saldo <> 0;
DROP TABLE DemoApertura;
DROP TABLE DemoReg;

-- The journal numbers: by date within each year, the opening first on its day; the rows take their
-- head's, and each year's counter goes on past its last entry.
CREATE TEMP TABLE DemoProtocolli AS
SELECT KMovConT, ROW_NUMBER() OVER (PARTITION BY Esercizio ORDER BY DataMovimento, FlOrigine <> 7, KMovConT) AS Protocollo
FROM MovContabiliT WHERE KMovConT < 20000;
UPDATE MovContabiliT SET Protocollo = P.Protocollo FROM DemoProtocolli P WHERE P.KMovConT = MovContabiliT.KMovConT;
UPDATE MovContabili SET Protocollo = P.Protocollo FROM DemoProtocolli P WHERE P.KMovConT = MovContabili.KMovConT;
DROP TABLE DemoProtocolli;
UPDATE ProtContabili SET Progressivo = MAX(Progressivo,
    IFNULL((SELECT MAX(T.Protocollo) FROM MovContabiliT T WHERE T.Esercizio = ProtContabili.Esercizio), 0));

-- The tables' counters past the demo's keys.
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'MovContabiliT', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'MovContabiliT'), 0), MAX(KMovConT)) FROM MovContabiliT;
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'MovContabili', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'MovContabili'), 0), MAX(KMovCon)) FROM MovContabili;
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'MovIvaT', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'MovIvaT'), 0), MAX(KRegIvaT)) FROM MovIvaT;
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'MovIva', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'MovIva'), 0), MAX(KRegiva)) FROM MovIva;

-- The account balances: what posting every journal row gives, per account and year of competence.
DELETE FROM ContiSaldi;
INSERT INTO ContiSaldi (IdContoTp, IdConto, Esercizio, DareCorrente, AvereCorrente, SaldoCorrente)
SELECT IdContoTp, IdConto, EsercizioComp, SUM(Dare), SUM(Avere), SUM(Dare) - SUM(Avere)
FROM MovContabili GROUP BY IdContoTp, IdConto, EsercizioComp;

-- The customers' and suppliers' yearly VAT totals, as counting every VAT line gives them: each
-- registration counted once (back for a cancellation), the amounts signed by the document type
-- into the list column the code names for the register (purchases 4 and 5, sales otherwise);
-- documents that only change VAT and EU sales stay out.
DELETE FROM ProgrCliFor;
CREATE TEMP TABLE DemoRigheIva AS
SELECT M.IdContoTp, M.IdConto, M.Anno, M.DataMovimento, M.TipoRegistro, M.NumRegistro, M.NRegistrazione, M.KRegiva,
       IFNULL(T.FlSegno, 1) AS Segno, IFNULL(T.FlStorno, 0) AS Storno,
       IFNULL(CASE WHEN M.TipoRegistro IN (4, 5) THEN A.AllegatoFor ELSE A.AllegatoCli END, 0) AS Elenco,
       IFNULL(M.Imponibile, 0) AS Imponibile, IFNULL(M.Imposta, 0) AS Imposta
FROM MovIva M
LEFT JOIN vTipiDocumentoContab T ON T.FlTipoDocumento = M.FlTipoDocumento
LEFT JOIN AliquoteIVA A ON A.IdIva = M.IdIva
WHERE IFNULL(T.FlTrasformaIva, 0) = 0 AND NOT (M.TipoRegistro = 1 AND M.FlLibero01 <> 0);
-- Each line looks up its registration's first line: by key, or the totals grow with the square of the lines.
CREATE INDEX DemoRigheIva_Registrazione ON DemoRigheIva (DataMovimento, TipoRegistro, NumRegistro, NRegistrazione, KRegiva);
INSERT INTO ProgrCliFor (IdContoTp, IdConto, Anno, NumDocumenti, Imponibile, Iva, NonImponibile, Esenti)
SELECT IdContoTp, IdConto, Anno,
       SUM(CASE WHEN KRegiva = (SELECT P.KRegiva FROM DemoRigheIva P WHERE P.DataMovimento = R.DataMovimento
                                AND P.TipoRegistro = R.TipoRegistro AND P.NumRegistro = R.NumRegistro
                                AND P.NRegistrazione = R.NRegistrazione ORDER BY P.KRegiva LIMIT 1)
                THEN CASE WHEN Storno <> 0 THEN -1 ELSE 1 END ELSE 0 END),
       ROUND(SUM(CASE WHEN Elenco = 1 THEN Imponibile * Segno ELSE 0 END), 2),
       ROUND(SUM(CASE WHEN Elenco = 1 THEN Imposta * Segno ELSE 0 END), 2),
       ROUND(SUM(CASE WHEN Elenco = 2 THEN Imponibile * Segno ELSE 0 END), 2),
       ROUND(SUM(CASE WHEN Elenco = 3 THEN Imponibile * Segno ELSE 0 END), 2)
FROM DemoRigheIva R GROUP BY IdContoTp, IdConto, Anno;
DROP TABLE DemoRigheIva;

-- The monthly VAT totals, as keeping them line by line gives them: each line in its registration
-- month (a purchase of the month before, registered by the 15th, in that month) and, when its VAT is
-- due at once but its competence falls in another month, its competence amounts there; the
-- non-deductible part apart and rounded, credit notes negative, purchases deducted in the annual
-- return at 0.
DELETE FROM ProgressiviIva;
WITH L AS (
  SELECT M.TipoRegistro, M.NumRegistro, M.IdIva, IFNULL(M.Imponibile, 0) AS T, IFNULL(M.Imposta, 0) AS V,
    T.FlSegno AS Segno, T.FlTrasformaIva AS Trasforma,
    M.TipoRegistro BETWEEN 1 AND 4 AND T.FlDifferita = 0 AS Esigibile,
    M.TipoRegistro BETWEEN 1 AND 3 AS ConCompetenza,
    CASE WHEN M.TipoRegistro = 4 AND T.FlDifferita = 0 AND T.FlTrasformaIva = 0 AND IFNULL(H.FlDetrazioneIva, 0) > 1
         THEN 0 ELSE 1 END AS InLiquidazione,
    CASE WHEN (M.TipoRegistro IN (4, 5) OR (M.TipoRegistro BETWEEN 1 AND 3 AND M.FlLibero01 = 0)) AND A.Indetraibilita <> 0
         THEN A.Indetraibilita ELSE 0 END AS Ind,
    CAST(strftime('%Y', M.DataMovimento) AS INTEGER) * 12 + CAST(strftime('%m', M.DataMovimento) AS INTEGER) AS Reg,
    CASE WHEN M.AnnoCompetenza <> 0 AND M.MeseCompetenza BETWEEN 1 AND 12 THEN M.AnnoCompetenza * 12 + M.MeseCompetenza
         WHEN M.TipoRegistro = 4 OR M.FlLibero01 <> 0
         THEN CAST(strftime('%Y', M.DataMovimento) AS INTEGER) * 12 + CAST(strftime('%m', M.DataMovimento) AS INTEGER)
         ELSE CAST(strftime('%Y', M.DataDocumento) AS INTEGER) * 12 + CAST(strftime('%m', M.DataDocumento) AS INTEGER) END AS Comp,
    M.TipoRegistro IN (4, 5) AND M.AnnoCompetenza <> 0 AND M.FlLibero01 = 0 AND date(M.DataMovimento) >= '2018-10-24'
      AND strftime('%Y', M.DataDocumento) = strftime('%Y', M.DataMovimento)
      AND CAST(strftime('%d', M.DataMovimento) AS INTEGER) <= 15
      AND (CAST(strftime('%Y', M.DataMovimento) AS INTEGER) * 12 + CAST(strftime('%m', M.DataMovimento) AS INTEGER) =
             CAST(strftime('%Y', M.DataDocumento) AS INTEGER) * 12 + CAST(strftime('%m', M.DataDocumento) AS INTEGER) + 1
           OR (M.AnnoCompetenza = CAST(strftime('%Y', M.DataMovimento) AS INTEGER)
               AND CAST(strftime('%Y', M.DataMovimento) AS INTEGER) * 12 + CAST(strftime('%m', M.DataMovimento) AS INTEGER) =
                   M.AnnoCompetenza * 12 + M.MeseCompetenza + 1)) AS MesePrec
  FROM MovIva M
  INNER JOIN AliquoteIVA A ON A.IdIva = M.IdIva AND A.FlLiquidazione <> 0
  INNER JOIN vTipiDocumentoContab T ON T.FlTipoDocumento = M.FlTipoDocumento
  LEFT JOIN MovIvaT H ON H.KRegIvaT = M.KRegIvaT
  WHERE M.DataMovimento IS NOT NULL
), P AS (
  SELECT *, CASE WHEN MesePrec THEN Comp ELSE Reg END AS Registrazione,
    round(T * Ind / 100.0, 2) AS TI, round(V * Ind / 100.0, 2) AS VI FROM L
), Q AS (
  SELECT *, Esigibile AND Comp = Registrazione AS InPeriodo FROM P
), R AS (
  SELECT Registrazione AS Periodo, TipoRegistro, NumRegistro, IdIva,
    InLiquidazione * Segno * (1 - Trasforma) * (T - TI) AS Imponibile,
    InLiquidazione * Segno * (1 - Trasforma) * (V - VI) AS Imposta,
    InLiquidazione * Segno * (1 - Trasforma) * TI AS ImponibileInd,
    InLiquidazione * Segno * (1 - Trasforma) * VI AS ImpostaInd,
    CASE WHEN InPeriodo AND ConCompetenza THEN InLiquidazione * Segno * (T - TI) ELSE 0 END AS ImponibileComp,
    CASE WHEN InPeriodo AND ConCompetenza THEN InLiquidazione * Segno * (V - VI) ELSE 0 END AS ImpostaComp
  FROM Q
  UNION ALL
  SELECT Comp, TipoRegistro, NumRegistro, IdIva, 0, 0, 0, 0,
    InLiquidazione * Segno * (T - CASE WHEN ConCompetenza THEN TI ELSE 0 END),
    InLiquidazione * Segno * (V - CASE WHEN ConCompetenza THEN VI ELSE 0 END)
  FROM Q WHERE Esigibile AND NOT InPeriodo
)
INSERT INTO ProgressiviIva (Anno, Mese, IdIva, TipoRegistro, NumRegistro, Imponibile, Imposta, ImponibileInd, ImpostaInd,
  ImponibileComp, ImpostaComp)
SELECT (Periodo - 1) / 12, (Periodo - 1) % 12 + 1, IdIva, TipoRegistro, NumRegistro, round(SUM(Imponibile), 2),
  round(SUM(Imposta), 2), round(SUM(ImponibileInd), 2), round(SUM(ImpostaInd), 2), round(SUM(ImponibileComp), 2),
  round(SUM(ImpostaComp), 2)
FROM R GROUP BY Periodo, TipoRegistro, NumRegistro, IdIva;
