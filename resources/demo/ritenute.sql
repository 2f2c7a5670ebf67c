-- Withholding taxes in the demo: the social-security codes (INPS's separate scheme and the agents'
-- Enasarco fund, with its quarterly minimum), the collaboration types, a professional supplier with
-- two fee invoices and an agent supplier with a commissions invoice, their withholding movements
-- and the payees' progressives they add up to, the Enasarco posted for the agent's invoice (journal
-- rows of origin 9), and a printed supplier payment list of invoices paying the professional's two
-- fee invoices. Read after movimenti_contabili.sql. Invoices 960000-960002, instalment rows
-- 7000-7006, journal keys 45000-45003, bank list 300; dates relative to today.

CREATE TEMP TABLE DemoRitDate AS
SELECT date('now', 'localtime', 'start of month', '-2 months', '+4 days') || ' 00:00:00' AS Fattura1,
       date('now', 'localtime', 'start of month', '-1 month', '+2 days') || ' 00:00:00' AS Fattura2,
       date('now', 'localtime', 'start of month', '-2 months', '-1 day') || ' 00:00:00' AS FineComp1,
       date('now', 'localtime', 'start of month', '-1 month', '-1 day') || ' 00:00:00' AS FineComp2,
       date('now', 'localtime', 'start of month', '-1 day') || ' 00:00:00' AS Scadenza,
       date('now', 'localtime', 'start of month', '-1 day') || ' 00:00:00' AS DataDistinta;

INSERT INTO CodiciInps (IdCodiceInps, DsCodiceInps, FlTipoEnte) VALUES
    ('INPS', 'INPS gestione separata', 0), ('ENA', 'Enasarco agenti monomandatari', 1);
-- This year's and last year's rates; Enasarco's yearly minimum is due by quarter.
INSERT INTO AliquoteInps (IdCodiceInps, Anno, ImportoDa, ImportoA, PercSoggetto, Aliquota, Minimale, PeriodicitaMinimale)
SELECT C.IdCodiceInps, A.Anno, 0, 999999999, 100, CASE C.IdCodiceInps WHEN 'ENA' THEN 17 ELSE 24 END,
       CASE C.IdCodiceInps WHEN 'ENA' THEN 1000 ELSE 0 END, CASE C.IdCodiceInps WHEN 'ENA' THEN 4 ELSE 0 END
FROM CodiciInps C
CROSS JOIN (SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) AS Anno
            UNION ALL SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) - 1) A;
INSERT INTO TipiCollab (IdTipoCollab, DsTipoCollab, IdCodiceInps) VALUES
    ('PRO', 'Lavoratore autonomo professionista', 'INPS'), ('AGE', 'Agente di commercio monomandatario', 'ENA');

-- The payees' bank transfer on receipt of the invoice.
INSERT INTO Pagamenti (IdPagamento, DsPagamento, FlTipoScadenza, GiornoFisso, NumeroRate, Periodicita, Giorni1Scadenza,
    FlCivile, IdTipoMovimento, FlTrattamIva, SpeseIncasso, ValoreMinimo, IdPagamentoAlt) VALUES
    ('BB', 'Bonifico bancario', 0, 0, 1, 0, 0, 0, 'BB', 0, 0, 0, '');

-- The two payees.
INSERT INTO Fornitori (IdContoTp, IdConto, RagioneSociale, DatiAggiuntivi, Indirizzo, IdCap, Localita, IdProvincia,
                       IdNazione, IdIso, PartitaIVA, CodiceFiscale, EMail, IdPagamento, IdDivisa, IdMastro, FlTipoConto)
VALUES ('FO', '00000901', 'Studio Tecnico Ing. Paolo Ricci', 'Consulenze di ingegneria', 'Via Verdi, 12', '20121',
        'Milano', 'MI', 'IT', 'IT', '07354120965', 'RCCPLA70A01F205X', 'studio@ricci.demo.it', 'BB', 'EUR', '0400', 2),
       ('FO', '00000902', 'Marco Ferretti', 'Agente di commercio', 'Via Emilia, 210', '40121', 'Bologna', 'BO', 'IT',
        'IT', '02841150372', 'FRRMRC75B12A944K', 'marco.ferretti@agenti.demo.it', 'BB', 'EUR', '0400', 2);
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale, Localita, FlTipoConto, EMail)
SELECT IdContoTp, IdConto, RagioneSociale, Localita, 2, EMail FROM Fornitori WHERE IdConto IN ('00000901', '00000902');
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'Fornitori_CP', MAX(CAST(IdConto AS INTEGER)) FROM Fornitori;

-- The Enasarco accounts: the company's share as a cost, the fund's due as a liability.
INSERT OR IGNORE INTO Conti (IdConto, DsConto, IdMastro, FlTipoConto, FlContAnalitica) VALUES
    ('03030001', 'Contributi Enasarco c/ditta', '0301', 3, 0),
    ('02060001', 'Debiti verso Enasarco', '0201', 2, 0);
INSERT OR IGNORE INTO PianoConti (IdContoTp, IdConto, RagioneSociale, FlTipoConto) VALUES
    ('SC', '03030001', 'Contributi Enasarco c/ditta', 3), ('SC', '02060001', 'Debiti verso Enasarco', 2);
INSERT OR IGNORE INTO CausaliContab (IdCausale, DsCausale, FlTipoRegistro, FormatoDsRigo, Opzioni) VALUES
    ('ENS', 'Contributi Enasarco', 0, '', '');

-- The fee invoices (not yet posted): the professional's of two months and one month ago, the
-- agent's commissions of two months ago.
INSERT INTO FattureForTeste (KFattForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore,
                             IdPagamento, DataDocEsterno)
SELECT 960000, 'FA', CAST(strftime('%Y', Fattura1) AS INTEGER), 1, 901, Fattura1, 'FO', '00000901', 'BB', Fattura1 FROM DemoRitDate
UNION ALL SELECT 960001, 'FA', CAST(strftime('%Y', Fattura2) AS INTEGER), 1, 902, Fattura2, 'FO', '00000901', 'BB', Fattura2 FROM DemoRitDate
UNION ALL SELECT 960002, 'FA', CAST(strftime('%Y', Fattura1) AS INTEGER), 1, 903, Fattura1, 'FO', '00000902', 'BB', Fattura1 FROM DemoRitDate;
INSERT INTO FattureForRighe (KFattForT, NumOrdine, TipoRigo, Descrizione, Quantita, Prezzo, ImportoNetto, IdIva,
                             ImportoLordo) VALUES
    (960000, 1, 3, 'Progettazione impianto elettrico', 1, 1000, 1000, '22', 1000),
    (960001, 1, 3, 'Direzione lavori', 1, 500, 500, '22', 500),
    (960002, 1, 3, 'Provvigioni del trimestre', 1, 2000, 2000, '22', 2000);

-- The withholding movements: income tax at 20 % on the fees (on half the commissions at 23 % for
-- the agent), the professional's INPS charged to the company, the agent's Enasarco at 17 % shared
-- in halves; the second fee also under INAIL.
INSERT INTO MovRitenute (KMovRit, IdContoTp, IdConto, Anno, IdTipoCollab, IdQuadro, IdTributoMin, IdCausalePag,
                         IdTributoInps, IdAttivitaInps, IdSede, PercSoggIrpef, AliquotaIrpef, PercSoggInps, AliquotaInps,
                         ImpSoggetto, NonSoggetto, ImponibileSogg, ImportoRda, CompensoInps, ImponibileInps, ImportoInps,
                         ImportoInpsC, ImportoInpsA, IdPosInail, IdCodiceInail, PercSoggInail, AliquotaInail,
                         CompensoInail, ImponibileInail, ImportoInail, ImportoInailC, ImportoInailA, IdCodiceInps,
                         NumDocumento, DataDocumento, DataFineComp, NettoDaPagare, TotaleDocumento, FlTipoMovimento)
SELECT 1, 'FO', '00000901', CAST(strftime('%Y', Fattura1) AS INTEGER), 'PRO', 'LA', '1040', 'A', '', '', '', 100, 20, 100, 4,
       1000, 0, 1000, 200, 1000, 1000, 40, 40, 0, '', '', 0, 0, 0, 0, 0, 0, 0, 'INPS', '901', Fattura1, FineComp1,
       1020, 1220, 0 FROM DemoRitDate
UNION ALL
SELECT 2, 'FO', '00000901', CAST(strftime('%Y', Fattura2) AS INTEGER), 'PRO', 'LA', '1040', 'A', '', '', '', 100, 20, 100, 4,
       500, 0, 500, 100, 500, 500, 20, 20, 0, 'POS01', '0722', 100, 3, 500, 500, 15, 10, 5, 'INPS', '902', Fattura2,
       FineComp2, 510, 610, 0 FROM DemoRitDate
UNION ALL
SELECT 3, 'FO', '00000902', CAST(strftime('%Y', Fattura1) AS INTEGER), 'AGE', 'LA', '1038', 'R', '', '', '', 50, 23, 100, 17,
       1000, 1000, 1000, 230, 2000, 2000, 340, 170, 170, '', '', 0, 0, 0, 0, 0, 0, 0, 'ENA', '903', Fattura1, FineComp1,
       2040, 2440, 0 FROM DemoRitDate;
INSERT OR REPLACE INTO Contatori (Tabella, Contatore) SELECT 'MovRitenute', MAX(KMovRit) FROM MovRitenute;

-- The payees' progressives as posting the movements made them.
INSERT INTO ProgrPercepente (IdConto, Anno, IdTipoCollab, IdQuadro, IdTributoMin, IdCausalePag, IdTributoInps,
                             IdAttivitaInps, IdSede, PercSoggIrpef, AliquotaIrpef, PercSoggInps, AliquotaInps, ImpSoggetto,
                             NonSoggetto, ImponibileIrpef, ImpRitenute, SoggettoInps, ImponibileInps, ImportoInps,
                             ImportoInpsC, ImportoInpsA)
SELECT IdConto, Anno, IdTipoCollab, MIN(IdQuadro), MIN(IdTributoMin), MIN(IdCausalePag), MIN(IdTributoInps),
       MIN(IdAttivitaInps), MIN(IdSede), MIN(PercSoggIrpef), MIN(AliquotaIrpef), MIN(PercSoggInps), MIN(AliquotaInps),
       SUM(ImpSoggetto), SUM(NonSoggetto), SUM(ImponibileSogg), SUM(ImportoRda), SUM(CompensoInps), SUM(ImponibileInps),
       SUM(ImportoInps), SUM(ImportoInpsC), SUM(ImportoInpsA)
FROM MovRitenute GROUP BY IdConto, Anno, IdTipoCollab;
INSERT INTO ProgrINAIL (IdConto, Anno, IdTipoCollab, IdPosInail, IdCodiceInail, PercSoggInail, AliquotaInail,
                        CompensoInail, ImponibileInail, ImportoInail, ImportoInailC, ImportoInailA)
SELECT IdConto, Anno, IdTipoCollab, IdPosInail, IdCodiceInail, MIN(PercSoggInail), MIN(AliquotaInail), SUM(CompensoInail),
       SUM(ImponibileInail), SUM(ImportoInail), SUM(ImportoInailC), SUM(ImportoInailA)
FROM MovRitenute WHERE IdPosInail <> '' AND IdCodiceInail <> ''
GROUP BY IdConto, Anno, IdTipoCollab, IdPosInail, IdCodiceInail;

-- The Enasarco of the agent's invoice: the agent's half withheld from what he is owed, the
-- company's half a cost, both due to the fund; every row of origin 9.
INSERT INTO MovContabiliT (KMovConT, Esercizio, Protocollo, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza,
                           IdCausale, NumDocumento, DataDocumento, IdOperatore, FlOrigine)
SELECT 45000, CAST(strftime('%Y', Fattura1) AS INTEGER),
       (SELECT Progressivo + 1 FROM ProtContabili WHERE Esercizio = CAST(strftime('%Y', Fattura1) AS INTEGER)),
       Fattura1, Fattura1, CAST(strftime('%Y', Fattura1) AS INTEGER), CAST(strftime('%m', Fattura1) AS INTEGER), 'ENS',
       '903', Fattura1, 1, 9
FROM DemoRitDate;
INSERT INTO MovContabili (KMovCon, KMovConT, Esercizio, Protocollo, NumOrdine, DataMovimento, DataCompetenza, IdCausale,
                          Descrizione2, IdContoTp, IdConto, Dare, Avere, DareDivisa, AvereDivisa, IdDivisa, Cambio,
                          EsercizioComp, NumDocumento, DataDocumento, IdOperatore, FlOrigine)
SELECT 45000 + N.N, T.KMovConT, T.Esercizio, T.Protocollo, N.N * 1024, T.DataMovimento, T.DataMovimento, 'ENS',
       'ENASARCO FT 903', CASE N.N WHEN 1 THEN 'FO' ELSE 'SC' END,
       CASE N.N WHEN 1 THEN '00000902' WHEN 2 THEN '03030001' ELSE '02060001' END,
       CASE N.N WHEN 3 THEN 0 ELSE 170 END, CASE N.N WHEN 3 THEN 340 ELSE 0 END,
       CASE N.N WHEN 3 THEN 0 ELSE 170 END, CASE N.N WHEN 3 THEN 340 ELSE 0 END, 'EUR', 1, T.Esercizio,
       CASE N.N WHEN 1 THEN '903' ELSE '' END, CASE N.N WHEN 1 THEN T.DataDocumento END, 1, 9
FROM MovContabiliT T CROSS JOIN (SELECT 1 AS N UNION ALL SELECT 2 UNION ALL SELECT 3) N
WHERE T.KMovConT = 45000;
UPDATE ProtContabili SET Progressivo = (SELECT Protocollo FROM MovContabiliT WHERE KMovConT = 45000)
WHERE Esercizio = (SELECT Esercizio FROM MovContabiliT WHERE KMovConT = 45000);
INSERT INTO ContiSaldi (IdContoTp, IdConto, Esercizio, DareCorrente, AvereCorrente, SaldoCorrente)
SELECT IdContoTp, IdConto, EsercizioComp, Dare, Avere, Dare - Avere FROM MovContabili WHERE KMovConT = 45000
ON CONFLICT (IdContoTp, IdConto, Esercizio) DO UPDATE SET
    DareCorrente = DareCorrente + excluded.DareCorrente, AvereCorrente = AvereCorrente + excluded.AvereCorrente,
    SaldoCorrente = SaldoCorrente + excluded.SaldoCorrente;
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'MovContabiliT', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'MovContabiliT'), 0), MAX(KMovConT)) FROM MovContabiliT;
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'MovContabili', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'MovContabili'), 0), MAX(KMovCon)) FROM MovContabili;

-- The open items of the three invoices (instalments by bank transfer at the end of last month),
-- the professional's two paid in one printed list of invoice payments: each instalment with its
-- payment row under payments of their own, both settled; the agent's still open.
INSERT INTO DistinteEffetti (KDistinta, TipoDistinta, Esercizio, Numero, DataDistinta, IdContoPres, Descrizione,
                             FlStampata, FlContabilizzata, TipoDistintaPag)
SELECT 300, 2, CAST(strftime('%Y', DataDistinta) AS INTEGER),
       IFNULL((SELECT ProgrDistFor FROM ProtPartite WHERE Esercizio = CAST(strftime('%Y', DataDistinta) AS INTEGER)), 0) + 1,
       DataDistinta, '01020001', 'Pagamento parcelle professionisti', 1, 0, 1
FROM DemoRitDate;
CREATE TEMP TABLE DemoRitScad AS
SELECT 7000 + N.N * 2 AS K, N.Fattura, N.Conto, N.Numero, N.Data, N.Totale, N.Pagata, N.N AS Ordine,
       CAST(strftime('%Y', N.Data) AS INTEGER) AS Anno
FROM (SELECT 0 AS N, 960000 AS Fattura, '00000901' AS Conto, '901' AS Numero, D.Fattura1 AS Data, 1220.0 AS Totale,
             1 AS Pagata FROM DemoRitDate D
      UNION ALL SELECT 1, 960001, '00000901', '902', D.Fattura2, 610.0, 1 FROM DemoRitDate D
      UNION ALL SELECT 2, 960002, '00000902', '903', D.Fattura1, 2440.0, 0 FROM DemoRitDate D) N;
ALTER TABLE DemoRitScad ADD COLUMN Protocollo INTEGER;
ALTER TABLE DemoRitScad ADD COLUMN Pagamento INTEGER;
UPDATE DemoRitScad SET
    Protocollo = IFNULL((SELECT P.ProgrFornitori FROM ProtPartite P WHERE P.Esercizio = DemoRitScad.Anno), 0) +
                 (SELECT COUNT(*) FROM DemoRitScad D WHERE D.Anno = DemoRitScad.Anno AND D.Ordine <= DemoRitScad.Ordine),
    Pagamento = CASE WHEN Pagata = 1 THEN
                    IFNULL((SELECT P.ProgrPagamFor FROM ProtPartite P WHERE P.Esercizio = (SELECT Esercizio FROM DistinteEffetti
                                                                                          WHERE KDistinta = 300)), 0) +
                    (SELECT COUNT(*) FROM DemoRitScad D WHERE D.Pagata = 1 AND D.Ordine <= DemoRitScad.Ordine) ELSE 0 END;
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
                      DataScadenza, DataValuta, Dare, Avere, DareDiv, AvereDiv, IdDivisa, Cambio, NumRegistro, NumDocumento,
                      DataDocumento, Descrizione1, IdContoPres, IdBanca, IdAgenzia, EsercizioEP, ProtocolloEP,
                      FlStDistintaEP, FlEsito, IdPagamento, KDistinta, EstremiPag, FlStato, DataMovimento)
SELECT S.K + M.N, 2, S.Anno, S.Protocollo, 1, 'FO', S.Conto, CASE M.N WHEN 0 THEN 'BB' ELSE 'AC' END, D.Scadenza,
       CASE M.N WHEN 1 THEN D.Scadenza END, S.Totale * M.N, S.Totale * (1 - M.N), S.Totale * M.N, S.Totale * (1 - M.N),
       'EUR', 1, 4, S.Numero, S.Data, CASE M.N WHEN 0 THEN 'FATTURA ' || S.Numero ELSE 'PAGAMENTO FT ' || S.Numero END,
       CASE WHEN S.Pagata = 1 THEN '01020001' ELSE '' END, 0, 0,
       CASE WHEN S.Pagata = 1 THEN (SELECT Esercizio FROM DistinteEffetti WHERE KDistinta = 300) ELSE 0 END,
       S.Pagamento, S.Pagata, 0, 'BB', CASE WHEN S.Pagata = 1 THEN 300 ELSE 0 END,
       CASE WHEN S.Pagata = 1 AND M.N = 1 THEN 'CRO ' || (4711 + S.Ordine) ELSE '' END, S.Pagata,
       CASE M.N WHEN 1 THEN D.Scadenza END
FROM DemoRitScad S
CROSS JOIN DemoRitDate D
CROSS JOIN (SELECT 0 AS N UNION ALL SELECT 1) M
WHERE M.N = 0 OR S.Pagata = 1;
UPDATE ProtPartite SET
    ProgrFornitori = MAX(ProgrFornitori, IFNULL((SELECT MAX(Protocollo) FROM DemoRitScad D WHERE D.Anno = ProtPartite.Esercizio), 0)),
    ProgrPagamFor = MAX(ProgrPagamFor, IFNULL((SELECT MAX(ProtocolloEP) FROM Scadenze S WHERE S.TipoScadenza = 2
                                               AND S.EsercizioEP = ProtPartite.Esercizio), 0)),
    ProgrDistFor = MAX(ProgrDistFor, IFNULL((SELECT MAX(Numero) FROM DistinteEffetti D WHERE D.TipoDistinta = 2
                                             AND D.Esercizio = ProtPartite.Esercizio), 0));
INSERT OR REPLACE INTO Contatori (Tabella, Contatore) SELECT 'Scadenze', IFNULL(MAX(KScadenze), 0) FROM Scadenze;
DROP TABLE DemoRitScad;
DROP TABLE DemoRitDate;
