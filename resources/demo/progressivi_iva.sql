-- The VAT codes' settlement and plafond attributes, the company's plafond settings, its single VAT
-- activity over every register with a yearly plafond, the monthly settlements of last year and of
-- this year's first closed quarters with the plafond left after each, no use of the VAT credit, and
-- each year's general VAT dates (last settlement, plafond, margin registers printed up to it).

INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota, Indetraibilita, FlLiquidazione) VALUES
('4', 'Aliquota minima', 4, 0, 1), ('E10', 'Esente art. 10', 0, 0, 1),
('22I', 'Imponibile 22% indetraibile 40%', 22, 40, 1), ('22M', 'Iva del margine 22%', 22, 0, 1);
-- An exempt invoice bears stamp duty.
UPDATE AliquoteIVA SET FlBollo = 1 WHERE IdIva = 'E10';
INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota, FlLiquidazione, IdIvaMargine) VALUES
('MRG', 'Regime del margine beni usati', 0, 1, '22M');
-- Services whose VAT falls due 60 days after the operation.
INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota, FlLiquidazione, PerCompetenza) VALUES
('22C', 'Imponibile 22% competenza a 60 giorni', 22, 1, 60);
-- Every code of this company is settled here, but the other countries' and the obsolete one.
UPDATE AliquoteIVA SET FlLiquidazione = CASE WHEN IdIva IN ('FR', 'FR5', 'DE', 'DE7', '20') THEN 0 ELSE 1 END;
UPDATE AliquoteIVA SET FlVolumeAffari = 0 WHERE IdIva IN ('FR', 'FR5', 'DE', 'DE7', '22M');
-- Exports and EU sales build the plafond; purchases from the exporters' letters use it.
UPDATE AliquoteIVA SET FlCalcoloPlafond = 1 WHERE IdIva IN ('N1', 'N41');
UPDATE AliquoteIVA SET FlTipoPlafond = 1 WHERE IdIva IN ('N8', 'NP');

UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'FlCompIvaAcqMesePrec=1' || char(10) ||
'FlPlafondTipoCalcolo=0' || char(10) || 'FlPlafondTipoData=0' || char(10) || 'FlCreditoIvaCompDaDich=0'
WHERE Modulo = 'BCGE' AND NumConfig = '01';

INSERT INTO PlafondParametri VALUES ('2020-01-01 00:00:00', 0);
INSERT INTO AttivitaIvaD (TipoRegistro, NumRegistro, IdAttivitaIva)
SELECT T.N, S.Serie, '464300' FROM (SELECT 1 AS N UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5) T
CROSS JOIN (SELECT DISTINCT Serie FROM ProtIva) S;
INSERT INTO ProtIvaAttivita (IdAttivitaIva, Anno, Plafond)
SELECT '464300', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) - A.N, 150000
FROM (SELECT 0 AS N UNION ALL SELECT 1) A;

-- Last year's twelve settlements and this year's up to the end of the quarter before last; the
-- plafond goes down by 4,000.00 a month from 150,000.00.
WITH RECURSIVE M(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM M WHERE N < 12)
INSERT INTO LiquidazioniIVA (Anno, Mese, IvaDebito, IvaCredito, PlafResiduo)
SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) - 1, N, 5200 + N * 100, 3100 + N * 50, 150000 - N * 4000 FROM M;
WITH RECURSIVE M(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM M WHERE N < 12)
INSERT INTO LiquidazioniIVA (Anno, Mese, IvaDebito, IvaCredito, PlafResiduo)
SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), N, 5400 + N * 100, 3300 + N * 50, 150000 - N * 4000 FROM M
WHERE N <= ((CAST(strftime('%m', 'now', 'localtime') AS INTEGER) - 1) / 3 - 1) * 3;

-- The general VAT dates of last year and this year: settled (and the margin registers printed for
-- good) up to the last settlement above, none yet in this year's first half.
WITH A(Anno, Mesi) AS (
  SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) - 1, 12
  UNION ALL
  SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER),
         ((CAST(strftime('%m', 'now', 'localtime') AS INTEGER) - 1) / 3 - 1) * 3)
INSERT INTO ProtIVABase (Anno, DataUltLiquid, Plafond, DataUltRegMargineCaricoScarico, DataUltRegMargineCarico,
                         DataUltRegMargineScarico)
SELECT Anno, D, 150000, D, D, D
FROM (SELECT Anno, CASE WHEN Mesi > 0 THEN datetime(date(Anno || '-01-01', Mesi || ' months', '-1 day')) END AS D FROM A);
