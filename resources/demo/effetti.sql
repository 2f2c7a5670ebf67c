-- Customer bills in the demo: the "RID" movement type beside the bank receipts, the bills'
-- settings and fixed accounts, customers that group their bills (Vernici Gatti) and one that does not
-- (Pellegrino & Ferrari), open bank receipts due next month ready to be turned into bills, a bill
-- generated last month over both instalments of one invoice and still exposed, and a bill of two
-- months ago presented with a bank list and settled with its outcome. Read after partite.sql.
-- Instalment rows take keys 5000-5999 and open items protocols 5001-5005; bills are numbered 101-102.

-- The dates, relative to today: next month's due date, last month's generation, the settled bill's
-- generation, due date and bank list, and the invoices' date; each open item's year is its invoice's.
CREATE TEMP TABLE DemoEffDate AS
SELECT date('now', 'localtime', 'start of month', '+1 month', '+9 days') || ' 00:00:00' AS Prossima,
       date('now', 'localtime', 'start of month', '-1 month', '+4 days') || ' 00:00:00' AS Generato,
       date('now', 'localtime', 'start of month', '-2 months', '+4 days') || ' 00:00:00' AS GeneratoPrima,
       date('now', 'localtime', 'start of month', '-1 month', '+24 days') || ' 00:00:00' AS ScadutaPrima,
       date('now', 'localtime', 'start of month', '-2 months', '+9 days') || ' 00:00:00' AS DataDistinta,
       date('now', 'localtime', 'start of month', '-2 months') || ' 00:00:00' AS DataFattura;

-- "RID" is paid by bill like the bank receipts and gives exposure until its outcome.
INSERT INTO TipiMovScadenze (IdTipoMovimento, DsTipoMovimento, FlScadenza, FlTipoPagamento, FlEffetto, IdContoEffetti)
VALUES ('RI', 'R.I.D.', 1, 'RI', 1, '01030001');
INSERT INTO CfgMovScadenze (IdTipoPagamento, TipoPartita, FlEffetto, FlDare, FlAvere, FlEsposizione) VALUES
    ('RI', 1, 0, 1, 0, 0), ('RI', 1, 1, 0, 1, 1);

-- The accounts the bills' postings name: customers' bills at the bank (transit), the bank the bills
-- are presented to, exchange gains and losses, withholding tax suffered.
INSERT INTO Conti (IdConto, DsConto, IdMastro, FlTipoConto) VALUES
    ('01030002', 'Clienti c/effetti all''incasso', '0103', 1),
    ('01030003', 'Banca c/presentazione effetti', '0103', 0),
    ('08030001', 'Utili su cambi', '0800', 0),
    ('08030002', 'Perdite su cambi', '0800', 0),
    ('02050001', 'Erario c/ritenute subite', '0200', 0),
    ('02050002', 'Erario c/ritenute subite aggiuntive', '0200', 0);
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale)
SELECT 'SC', IdConto, DsConto FROM Conti
WHERE IdConto IN ('01030002', '01030003', '08030001', '08030002', '02050001', '02050002');

-- Bills are posted when generated, with no transit account; the exposure counts from the due date;
-- a supplier credit note is assigned with the posting; no grouping by contract reference.
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'FlContabEffetti=0' || char(10) || 'FlContoTransito=0' ||
                                    char(10) || 'GiorniScadenza=0' || char(10) || 'FlAssNCFor=2'
WHERE Modulo = 'BPCF' AND NumConfig = '01';
INSERT OR IGNORE INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BNAM', '01', 'FlRaggrNAM=0');
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'IdCausContEff=EFF' || char(10) ||
                                    'IdCliContoEffetti=01030002' || char(10) || 'IdDiffCambiAtt=08030001' || char(10) ||
                                    'IdDiffCambiPas=08030002' || char(10) || 'IdErarioRASubite=02050001' || char(10) ||
                                    'IdErarioRASubiteAgg=02050002'
WHERE Modulo = 'BBAS' AND NumConfig = '03';
-- The bill issue credits the customer.
UPDATE CausaliContab SET Segno = 'A', FlPartite = 1 WHERE IdCausale = 'EFF';

-- Vernici Gatti gathers instalments due together into one bill; Pellegrino & Ferrari has one per instalment.
UPDATE Clienti SET FlRaggEffetti = 1 WHERE IdContoTp = 'CL' AND IdConto = '00000005';
UPDATE Clienti SET FlRaggEffetti = 0 WHERE IdContoTp = 'CL' AND IdConto = '00000007';

-- The bank list of two months ago.
INSERT INTO DistinteEffetti (KDistinta, TipoDistinta, Esercizio, Numero, DataDistinta, IdContoPres, Descrizione, FlStampata,
                             FlContabilizzata)
SELECT 101, 1, CAST(strftime('%Y', DataDistinta) AS INTEGER), 1, DataDistinta, '01030003', 'Distinta RiBa', 1, 0
FROM DemoEffDate;

-- The invoices' instalments: 5001 and 5005 of Vernici Gatti and 5002 of Pellegrino & Ferrari open, due
-- next month (5001's second instalment a month later); 5003 of Vernici Gatti under last month's
-- bill 101; 5004 of Pellegrino & Ferrari under bill 102, settled.
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
                      DataScadenza, Dare, Avere, Esposizione, IdDivisa, Cambio, NumRegistro, NumDocumento, DataDocumento,
                      IdBanca, IdAgenzia, EsercizioEP, ProtocolloEP, IdPagamento)
SELECT K, 1, CAST(strftime('%Y', D.DataFattura) AS INTEGER), P, R, 'CL', C, 'RB',
       CASE WHEN P IN (5004) THEN D.ScadutaPrima WHEN K = 5001 THEN datetime(D.Prossima, '+1 month') ELSE D.Prossima END,
       Importo, 0, 0, 'EUR', 1, 1, N, D.DataFattura,
       IFNULL((SELECT IdBanca FROM Clienti WHERE IdContoTp = 'CL' AND IdConto = C), 0),
       IFNULL((SELECT IdAgenzia FROM Clienti WHERE IdContoTp = 'CL' AND IdConto = C), 0),
       CASE WHEN P = 5003 THEN CAST(strftime('%Y', D.Generato) AS INTEGER)
            WHEN P = 5004 THEN CAST(strftime('%Y', D.GeneratoPrima) AS INTEGER) ELSE 0 END,
       CASE WHEN P = 5003 THEN 101 WHEN P = 5004 THEN 102 ELSE 0 END, 'RB'
FROM DemoEffDate D
CROSS JOIN (SELECT 5000 AS K, 5001 AS P, 1 AS R, '00000005' AS C, 610.0 AS Importo, 'E-5001' AS N
            UNION ALL SELECT 5001, 5001, 2, '00000005', 610.0, 'E-5001'
            UNION ALL SELECT 5002, 5002, 1, '00000007', 450.0, 'E-5002'
            UNION ALL SELECT 5003, 5005, 1, '00000005', 300.0, 'E-5005'
            UNION ALL SELECT 5010, 5003, 1, '00000005', 500.0, 'E-5003'
            UNION ALL SELECT 5011, 5003, 2, '00000005', 300.0, 'E-5003'
            UNION ALL SELECT 5020, 5004, 1, '00000007', 450.0, 'E-5004');

-- The bill rows: one per instalment under each bill, credited to the customer and exposed until the
-- outcome; bill 102's outcome was positive on its due date, so its exposure is gone.
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
                      DataScadenza, Dare, Avere, Esposizione, IdDivisa, Cambio, NumRegistro, NumDocumento, DataDocumento,
                      IdBanca, IdAgenzia, EsercizioEP, ProtocolloEP, IdPagamento, FlEffetto, Descrizione1, Descrizione2,
                      DataValuta, DataMovimento, IdContoPres, EsitoEffetto, FlEsito, DataEsito, KDistinta, FlStDistintaEP)
SELECT S.KScadenze + 2, S.TipoScadenza, S.Esercizio, S.Protocollo, S.NumRata, S.IdContoTp, S.IdConto, S.IdTipoMovimento,
       S.DataScadenza, 0, S.Dare, CASE WHEN S.ProtocolloEP = 102 THEN 0 ELSE S.Dare END, S.IdDivisa, 1, S.NumRegistro,
       S.NumDocumento, S.DataDocumento, S.IdBanca, S.IdAgenzia, S.EsercizioEP, S.ProtocolloEP, S.IdPagamento, 1,
       'EMISSIONE EFFETTO', 'EFF. N. ' || S.EsercizioEP || '-' || S.ProtocolloEP, S.DataScadenza,
       CASE WHEN S.ProtocolloEP = 101 THEN D.Generato ELSE D.GeneratoPrima END,
       CASE WHEN S.ProtocolloEP = 102 THEN '01030003' ELSE '' END,
       CASE WHEN S.ProtocolloEP = 102 THEN 1 ELSE 2 END,
       CASE WHEN S.ProtocolloEP = 102 THEN 1 ELSE 0 END,
       CASE WHEN S.ProtocolloEP = 102 THEN S.DataScadenza END,
       CASE WHEN S.ProtocolloEP = 102 THEN 101 ELSE 0 END,
       CASE WHEN S.ProtocolloEP = 102 THEN 1 ELSE 0 END
FROM Scadenze S CROSS JOIN DemoEffDate D
WHERE S.KScadenze IN (5010, 5011, 5020);

-- Bill 101 covers two instalments: its open item carries the regrouping code, year and protocol digits.
UPDATE Scadenze SET KEffetto = Esercizio * 100000 + Protocollo WHERE Protocollo = 5003 AND KScadenze BETWEEN 5000 AND 5999;

-- The currency amounts and every instalment's state from its rows.
UPDATE Scadenze SET DareDiv = Dare, AvereDiv = Avere, EsposizioneDiv = Esposizione, DataCambio = DataDocumento
WHERE KScadenze BETWEEN 5000 AND 5999;
UPDATE Scadenze SET
    FlStato = CASE WHEN (SELECT ROUND(SUM(R.DareDiv) - SUM(R.AvereDiv), 6) = 0 AND ROUND(SUM(R.EsposizioneDiv), 6) = 0
                         FROM Scadenze R WHERE R.TipoScadenza = Scadenze.TipoScadenza AND R.Esercizio = Scadenze.Esercizio
                         AND R.Protocollo = Scadenze.Protocollo AND R.NumRata = Scadenze.NumRata) THEN 1 ELSE 0 END,
    FlEsposizione = CASE WHEN (SELECT ROUND(SUM(R.EsposizioneDiv), 6) <> 0
                         FROM Scadenze R WHERE R.TipoScadenza = Scadenze.TipoScadenza AND R.Esercizio = Scadenze.Esercizio
                         AND R.Protocollo = Scadenze.Protocollo AND R.NumRata = Scadenze.NumRata) THEN 1 ELSE 0 END
WHERE KScadenze BETWEEN 5000 AND 5999;

-- The counters past the demo's open items, bills and bank lists.
INSERT OR IGNORE INTO ProtPartite (Esercizio) SELECT DISTINCT Esercizio FROM Scadenze WHERE KScadenze BETWEEN 5000 AND 5999;
INSERT OR IGNORE INTO ProtPartite (Esercizio) SELECT DISTINCT EsercizioEP FROM Scadenze WHERE EsercizioEP <> 0;
UPDATE ProtPartite SET
    ProgrClienti = MAX(ProgrClienti, IFNULL((SELECT MAX(Protocollo) FROM Scadenze S WHERE S.TipoScadenza = 1
                                             AND S.Esercizio = ProtPartite.Esercizio), 0)),
    ProgrEffettoCli = MAX(ProgrEffettoCli, IFNULL((SELECT MAX(ProtocolloEP) FROM Scadenze S WHERE S.TipoScadenza = 1
                                                   AND S.EsercizioEP = ProtPartite.Esercizio), 0)),
    ProgrDistCli = MAX(ProgrDistCli, IFNULL((SELECT MAX(Numero) FROM DistinteEffetti D WHERE D.TipoDistinta = 1
                                             AND D.Esercizio = ProtPartite.Esercizio), 0));
-- The customers' open balances as the analysis adds them up, with the new instalments.
UPDATE SaldiCliFor SET
    Scoperto = IFNULL((SELECT SUM(IFNULL(S.Dare, 0) - IFNULL(S.Avere, 0) + IFNULL(S.Esposizione, 0)) FROM Scadenze S
                       WHERE S.IdContoTp = SaldiCliFor.IdContoTp AND S.IdConto = SaldiCliFor.IdConto
                         AND S.FlStato = 0 AND S.TipoScadenza = 1), 0),
    Scaduto = IFNULL((SELECT SUM(IFNULL(S.Dare, 0) - IFNULL(S.Avere, 0)) FROM Scadenze S
                      WHERE S.IdContoTp = SaldiCliFor.IdContoTp AND S.IdConto = SaldiCliFor.IdConto
                        AND S.FlStato = 0 AND S.TipoScadenza = 1 AND S.DataScadenza < datetime(date('now', 'localtime'))), 0)
WHERE IdContoTp = 'CL' AND IdConto IN ('00000005', '00000007');
DROP TABLE DemoEffDate;
