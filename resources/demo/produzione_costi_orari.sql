-- Operators priced by hourly bands on the demo's production: the day, afternoon and night shifts, the
-- machine operators' and the fitters' hourly costs on weekdays, Saturdays and Sundays (own rates or
-- surcharges on the weekday's) beside their flat rate, four operators (one no longer working), and
-- an order of 30 kW boilers in progress whose job events were gathered into two processing
-- movements and deposited: the turning of a Monday, one event running past midnight, and a
-- Saturday's assembly on two benches. The assembly's events of the Monday after carry no quantity
-- yet (their deposits are to be simulated) and one production event on bench 2 is still open.
-- Days are counted from the Monday of two weeks ago, so that Monday and Saturday stay what they are.
-- Read after produzione.sql.

INSERT INTO PRDFasceOrarie (IdFasciaOraria, DsFasciaOraria, OraInizio, OraFine) VALUES
(993501, 'Primo turno 6-14', 6, 14),
(993502, 'Secondo turno 14-22', 14, 22),
(993503, 'Turno di notte 22-6', 22, 6);

INSERT INTO PRDTipiAttivita (IdTipoAttivita, DsTipoAttivita) VALUES
('MECC', 'Operatore macchine utensili'),
('MONT', 'Montatore');
INSERT INTO PRDTipiAttivitaD (IdTipoAttivita, IdFasciaOraria, DataInizio, DataFine, CostoOrario, CostoOrarioS,
                              CostoOrarioDF, PercMagS, PercMagDF) VALUES
('MECC', 0, date('now', 'localtime', 'start of year', '-1 years') || ' 00:00:00', '2099-12-31 00:00:00', 25, 0, 0, 0, 0),
('MECC', 993501, date('now', 'localtime', 'start of year', '-1 years') || ' 00:00:00', '2099-12-31 00:00:00', 24, 0, 48, 50, 0),
('MECC', 993502, date('now', 'localtime', 'start of year', '-1 years') || ' 00:00:00', '2099-12-31 00:00:00', 26, 32, 0, 0, 100),
('MECC', 993503, date('now', 'localtime', 'start of year', '-1 years') || ' 00:00:00', '2099-12-31 00:00:00', 30, 0, 60, 25, 0),
('MONT', 0, date('now', 'localtime', 'start of year', '-1 years') || ' 00:00:00', '2099-12-31 00:00:00', 22, 0, 0, 0, 0),
('MONT', 993501, date('now', 'localtime', 'start of year', '-1 years') || ' 00:00:00', '2099-12-31 00:00:00', 21, 0, 0, 50, 100),
('MONT', 993502, date('now', 'localtime', 'start of year', '-1 years') || ' 00:00:00', '2099-12-31 00:00:00', 23, 30, 46, 0, 0),
('MONT', 993503, date('now', 'localtime', 'start of year', '-1 years') || ' 00:00:00', '2099-12-31 00:00:00', 27, 0, 0, 30, 100);

INSERT INTO PRDOperatori (IdOperatore, DsOperatore, IdTipoAttivita, IdUnitaProd, DataObsoleto) VALUES
('993501', 'Marco Ferrari', 'MECC', 'UP1', NULL),
('993502', 'Luca Colombo', 'MONT', 'UP1', NULL),
('993503', 'Giulia Ricci', 'MONT', 'UP1', NULL),
('993504', 'Paolo Greco', 'MECC', 'UP1', date('now', 'localtime', 'start of month', '-2 months') || ' 00:00:00');

-- The kinds of job events: work and setup charged to the work order, a machine stop that is not.
INSERT INTO PRDEventiDef (IdEvento, DsEvento, FlTipoEvento, FlAddebitoODL) VALUES
('LAV', 'Lavorazione', 0, 1),
('ATT', 'Attrezzaggio', 1, 1),
('FERMO', 'Fermo macchina', 2, 0);

-- Ten boilers in progress: turned, chrome-plated by the subcontractor, four of them assembled.
INSERT INTO PRDODP (KODP, NumeroODP, DataODP, NumDocumento, DataDocumento, IdUnitaProd, IdProdotto, IdVariante,
                    IdAlternativa, Quantita, IdProgetto, FlStato, QuantitaRie, QuantitaSal, KSchedaTecT, DataRichiesta)
VALUES
(993510, 993510, date('now', 'localtime', '-14 days', 'weekday 1', '-3 days') || ' 00:00:00', 993510,
 date('now', 'localtime', '-14 days', 'weekday 1', '-3 days') || ' 00:00:00', 'UP1', 'ZC-CAL30', '', 1, 10, '', 3, 0,
 0, 989002, date('now', 'localtime', '+20 days') || ' 00:00:00');
INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, IdFase, Quantita, FlStato, IdRisorsa, IdReparto, IdUm, Descrizione,
                        IdProdotto, IdVariante, QuantitaRie, QuantitaSal, TempoLavorazione, TempoSetup, DataLancio,
                        FlFaseEsterna, KODLRagg) VALUES
(993520, 993510, 10, 'TOR', 10, 4, 'TORNIO-1', 'MEC', 'PZ', 'Tornitura', 'ZC-CAL30', '', 10, 0, 27000, 900,
 date('now', 'localtime', '-14 days', 'weekday 1', '-1 days') || ' 00:00:00', 0, 0),
(993521, 993510, 20, 'CRO', 10, 4, '', '', 'PZ', 'Cromatura presso terzi', 'ZC-CAL30', '', 10, 0, 0, 0, NULL, 1, 0),
(993522, 993510, 30, 'MON', 10, 3, 'BANCO-1', 'MONT', 'PZ', 'Montaggio', 'ZC-CAL30', '', 4, 0, 60000, 600,
 date('now', 'localtime', '-14 days', 'weekday 1', '+4 days') || ' 00:00:00', 0, 0);

INSERT INTO PRDMovimentiBM (KMovimentiBM, FlElaborato) VALUES (993601, 1), (993602, 1);

-- Times are seconds after midnight; the event's, resource's and operator's seconds.
INSERT INTO PRDEventiJob (KEvento, KODL, KODLSK, IdEvento, IdRisorsa, IdOperatore, DataMovimento, TempoSec, DataChiusura,
                          TempoChiusura, TempoEvento, TempoRisorsa, TempoOperatore, Quantita, QuantitaSca,
                          QuantitaScaRec, FlChiuso, FlElaborato, FlElaboratoOpe, FlRaggEvento, FlAddebitoODL,
                          KMovimentiBM) VALUES
-- The Monday's turning: setup, the morning, across the afternoon shift, and a night run past midnight.
(993701, 993520, 0, 'ATT', 'TORNIO-1', '993501', date('now', 'localtime', '-14 days', 'weekday 1') || ' 00:00:00', 27000,
 date('now', 'localtime', '-14 days', 'weekday 1') || ' 00:00:00', 28800, 1800, 1800, 1800, 0, 0, 0, 1, 1, 1, 0, 1, 993601),
(993702, 993520, 0, 'LAV', 'TORNIO-1', '993501', date('now', 'localtime', '-14 days', 'weekday 1') || ' 00:00:00', 28800,
 date('now', 'localtime', '-14 days', 'weekday 1') || ' 00:00:00', 43200, 14400, 14400, 14400, 4, 0, 0, 1, 1, 1, 0, 1, 993601),
(993703, 993520, 0, 'LAV', 'TORNIO-1', '993501', date('now', 'localtime', '-14 days', 'weekday 1') || ' 00:00:00', 46800,
 date('now', 'localtime', '-14 days', 'weekday 1') || ' 00:00:00', 57600, 10800, 10800, 10800, 3, 0, 0, 1, 1, 1, 0, 1, 993601),
(993704, 993520, 0, 'LAV', 'TORNIO-1', '993501', date('now', 'localtime', '-14 days', 'weekday 1') || ' 00:00:00', 79200,
 date('now', 'localtime', '-14 days', 'weekday 1', '+1 days') || ' 00:00:00', 7200, 14400, 14400, 14400, 3, 0, 0, 1, 1, 1,
 0, 1, 993601),
-- The Saturday's assembly on two benches, by two fitters, the setup on bench 1.
(993711, 993522, 0, 'ATT', 'BANCO-1', '993502', date('now', 'localtime', '-14 days', 'weekday 1', '+5 days') || ' 00:00:00',
 27000, date('now', 'localtime', '-14 days', 'weekday 1', '+5 days') || ' 00:00:00', 28800, 1800, 1800, 1800, 0, 0, 0, 1, 1,
 1, 0, 1, 993602),
(993712, 993522, 0, 'LAV', 'BANCO-1', '993502', date('now', 'localtime', '-14 days', 'weekday 1', '+5 days') || ' 00:00:00',
 28800, date('now', 'localtime', '-14 days', 'weekday 1', '+5 days') || ' 00:00:00', 43200, 14400, 14400, 14400, 2, 0, 0, 1,
 1, 1, 0, 1, 993602),
(993713, 993522, 0, 'LAV', 'BANCO-2', '993503', date('now', 'localtime', '-14 days', 'weekday 1', '+5 days') || ' 00:00:00',
 28800, date('now', 'localtime', '-14 days', 'weekday 1', '+5 days') || ' 00:00:00', 39600, 10800, 10800, 10800, 2, 0, 0, 1,
 1, 1, 0, 1, 993602),
-- The Monday after: closed and processed, no quantity given yet, in no movement.
(993721, 993522, 0, 'ATT', 'BANCO-1', '993502', date('now', 'localtime', '-14 days', 'weekday 1', '+7 days') || ' 00:00:00',
 27000, date('now', 'localtime', '-14 days', 'weekday 1', '+7 days') || ' 00:00:00', 28800, 1800, 1800, 1800, 0, 0, 0, 1, 1,
 1, 0, 1, 0),
(993722, 993522, 0, 'LAV', 'BANCO-1', '993502', date('now', 'localtime', '-14 days', 'weekday 1', '+7 days') || ' 00:00:00',
 28800, date('now', 'localtime', '-14 days', 'weekday 1', '+7 days') || ' 00:00:00', 39600, 10800, 10800, 10800, 0, 0, 0, 1,
 1, 1, 0, 1, 0),
(993723, 993522, 0, 'LAV', 'BANCO-2', '993503', date('now', 'localtime', '-14 days', 'weekday 1', '+7 days') || ' 00:00:00',
 28800, date('now', 'localtime', '-14 days', 'weekday 1', '+7 days') || ' 00:00:00', 36000, 7200, 7200, 7200, 0, 0, 0, 1, 1,
 1, 0, 1, 0),
-- Still running on bench 2.
(993731, 993522, 0, 'LAV', 'BANCO-2', '993503', date('now', 'localtime') || ' 00:00:00', 28800, NULL, 0, 0, 0, 0, 0, 0, 0, 0,
 0, 0, 0, 1, 0);

-- The two movements' deposits, not valued yet; the assembly's by both fitters, so by no one of them.
INSERT INTO PRDVersamenti (KVersamento, DataVersamento, KODL, KODLSK, KMovimentiBM, DataMovimento, IdOperatore, IdRisorsa,
                           IdProdotto, IdMagazzino, TempoLavorazione, TempoSetup, QuantitaRie) VALUES
(993801, date('now', 'localtime', '-14 days', 'weekday 1', '+1 days') || ' 00:00:00', 993520, 0, 993601,
 date('now', 'localtime', '-14 days', 'weekday 1') || ' 00:00:00', '993501', 'TORNIO-1', 'ZC-CAL30', 1, 39600, 1800, 10),
(993802, date('now', 'localtime', '-14 days', 'weekday 1', '+5 days') || ' 00:00:00', 993522, 0, 993602,
 date('now', 'localtime', '-14 days', 'weekday 1', '+5 days') || ' 00:00:00', '', 'BANCO-1', 'ZC-CAL30', 1, 25200,
 1800, 4);
