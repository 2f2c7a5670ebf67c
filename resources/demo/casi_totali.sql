-- Invoices that show what the document totals do besides plain goods at 22 %, written before the
-- documents' step, which computes their totals as it does every other document's: header discounts
-- whose rows need their cents realigned, transport and collection expenses and an agent's
-- commission; a private customer's invoice at prices including VAT; gifts with and without the VAT
-- charged; an exempt invoice that bears stamp duty; an invoice whose instalments were changed by hand.
-- The rows carry what the document module would have stored: their amounts after the header
-- discounts (ImportoNN) row by row, the counter-values, units, agents; on the invoice at prices
-- including VAT every amount includes it.

-- The company realigns the rows' cents to the discounted total, and lets instalments be changed by hand.
UPDATE Configurazioni SET Opzioni = replace(Opzioni, 'FlScadVariabili=0', 'FlScadVariabili=1') || char(13) || char(10) ||
    'FlRiallineaImporti=1'
WHERE Modulo = 'BBAS' AND NumConfig = '01';
-- Commissions are reckoned row by row, on the rows whose kind bears them.
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'FlProvvRigo=1' WHERE Modulo = 'BPRA' AND NumConfig = '01';

-- Training courses are exempt (art. 10 n. 20) and bear stamp duty above its threshold.
INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota, FlBollo) VALUES ('E20', 'Esente art. 10 n. 20 (formazione)', 0, 1);

INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, DataPagamento, IdClienteTp, IdCliente,
                             IdPagamento, IdDivisa, FlContab, Sconto1, Sconto2, SpeseTrasporto, SpeseIncasso, FlSpeseIncasso,
                             FlSpeseBolliEse, FlScadVariate, IdAgente1, Provvigione1)
SELECT 982000 + N, C, CAST(strftime('%Y', D) AS INTEGER), 1, 9100 + N, D, D, 'CL', Cliente, Pag, 'EUR', 0, S1, S2, Tr, Inc,
       CASE WHEN Inc <> 0 THEN 1 ELSE 0 END, Bolli, Variate, Agente, Provv
FROM (SELECT N, C, datetime(date('now', 'localtime', '-' || Giorni || ' days')) AS D, Cliente, Pag, S1, S2, Tr, Inc, Bolli,
             Variate, Agente, Provv
      FROM (
          -- 10 % and 3 % off the goods, transport and three bank receipts' collection, agent 005 at 3 %.
          SELECT 1 AS N, 'FV' AS C, 9 AS Giorni, '00000015' AS Cliente, 'RB' AS Pag, -10 AS S1, -3 AS S2, 25 AS Tr,
                 7.5 AS Inc, 0 AS Bolli, 0 AS Variate, '005' AS Agente, 3 AS Provv
          -- A private customer: prices including VAT, at 22 % and 10 %.
          UNION ALL SELECT 2, 'FC', 8, '00000014', 'RD', 0, 0, 0, 0, 0, 0, '', 0
          -- Goods with two gifts: one whose VAT the company bears, one charged to the customer.
          UNION ALL SELECT 3, 'FV', 7, '00000017', 'RB3', 0, 0, 0, 0, 0, 0, '004', 2.5
          -- A training course exempt from VAT, above the threshold of the stamp duty.
          UNION ALL SELECT 4, 'FV', 6, '00000019', 'RD', 0, 0, 0, 0, 1, 0, '', 0
          -- Three equal receipts changed by hand into two: its instalments are kept as entered.
          UNION ALL SELECT 5, 'FV', 5, '00000017', 'RB3', 0, 0, 0, 0, 0, 1, '', 0));

INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, KFattCliR, TipoRigo, IdProdotto, Descrizione, Quantita, Prezzo, ImportoNetto,
                             ImportoLordo, ImportoNN, ControvaloreNN, IdIva, IdUm, FattConvProd, IdAgente1, Provvigione1)
VALUES
(982001, 1, 982101, 1, 'CAV-0250', 'Cavo unipolare 2,5 mmq (matassa 100 m)', 7, 52.3, 366.1, 366.1, 319.61, 319.61, '22', 'MT', 1, '005', 3),
(982001, 2, 982102, 1, 'QDR-0412', 'Quadro elettrico da parete 12 moduli', 3, 61.45, 184.35, 184.35, 160.94, 160.94, '22', 'PZ', 1, '005', 3),
(982001, 3, 982103, 1, 'LED-STR5', 'Striscia LED 5 m luce calda', 9, 23.85, 214.65, 214.65, 187.39, 187.39, '22', 'PZ', 1, '005', 3),
(982002, 1, 982111, 1, 'LED-P60', 'Pannello LED 60x60 40 W', 2, 54.9, 109.8, 109.8, 109.8, 109.8, '22', 'PZ', 1, '', 0),
(982002, 2, 982112, 1, 'SRV-POSA', 'Posa in opera in abitazione (ristrutturazione)', 1, 132, 132, 132, 132, 132, '10', 'PZ', 1, '', 0),
(982003, 1, 982121, 1, 'UPS-1000', 'Gruppo di continuità 1000 VA', 2, 215, 430, 430, 430, 430, '22', 'PZ', 1, '004', 2.5),
(982003, 2, 982122, 4, 'ATT-KIT', 'Kit attrezzi elettricista - omaggio', 1, 45, 45, 45, 45, 45, 'OM', 'PZ', 1, '', 0),
(982003, 3, 982123, 4, 'PRE-SCH', 'Presa schuko da incasso - omaggio', 5, 6.8, 34, 34, 34, 34, 'OMR', 'PZ', 1, '', 0),
(982004, 1, 982131, 1, '', 'Corso di formazione sulla sicurezza degli impianti elettrici', 1, 350, 350, 350, 350, 350, 'E20', '', 1, '', 0),
(982005, 1, 982141, 1, 'VID-KIT', 'Kit videocitofono bifamiliare', 2, 289, 578, 578, 578, 578, '22', 'PZ', 1, '', 0);

-- The instalments entered by hand (the term's three equal ones would be 235.05, 235.05, 235.06):
-- 300.00 at thirty days, the rest at seventy-five.
INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Codice, Importo1, Importo2, Importo3, Controvalore1,
                           Controvalore2, Controvalore3, Data, NumRata)
SELECT 982005, 'SCD', N, 'RB', R, 0, R, R, 0, R, datetime(date(T.DataDocumento, '+' || G || ' days')), N
FROM FattureCliTeste T,
     (SELECT 1 AS N, 300 AS R, 30 AS G UNION ALL SELECT 2, 405.16, 75)
WHERE T.KFattCliT = 982005;
