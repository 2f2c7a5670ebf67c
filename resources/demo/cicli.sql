-- The demo's work cycles and production: the production settings (technical sheets from the first of
-- January of this year, hours written "H.", the company calendar STD; alternatives managed, the
-- preferred one proposed), one production unit with its five warehouses, the period schemes, the
-- phases (an external and an obsolete one among them), the phases per article of the
-- subcontracting, two alternatives of a boiler's technical sheet with a customer who prefers the
-- second, and a production order of three phases.

INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES
('SPRB', '01', 'DataAttivazione=01/01/' || strftime('%Y', 'now', 'localtime') || '
UMOre=H.
IdCalendarioAzienda=STD'),
('SPRB', '02', 'FlGesAlternative=1
FlTipoAltPref=1');

INSERT INTO PRDUnitaProd (IdUnitaProd, DsUnitaProd, IdMagazzinoPF, IdMagazzinoSL, IdMagazzinoMP, IdMagazzinoSCA,
                          IdMagazzinoSCAREC) VALUES
('UP1', 'Stabilimento di sede', 1, 1, 1, 2, 3);

-- Days one by one, ISO weeks, thirds of a month by three, half months, quarters of the year.
INSERT INTO PRDCfgPeriodi (KConfigurazione, FlTipo01, NRipetizioni01, FlTipo02, NRipetizioni02, FlTipo03,
                           NRipetizioni03, FlTipo04, NRipetizioni04, FlTipo05, NRipetizioni05) VALUES
(1, 0, 1, 1, 1, 2, 3, 3, 1, 4, 3);

-- The phase registry: whether a phase is done by a subcontractor, whether it works by capacity.
UPDATE CLVFasi SET FlFaseEsterna = 1 WHERE IdFase = 'ZIN';
INSERT INTO CLVFasi (IdFase, DsFase, IdContoCosto, FlUtilizzo, FlFaseEsterna, FlFaseCapacita) VALUES
('MON', 'Montaggio', '0604001', 0, 0, 0),
('COL', 'Collaudo', '0604001', 0, 0, 1),
('CRO', 'Cromatura presso terzi', '0604002', 0, 1, 0),
('SAL', 'Saldatura a stagno', '0604001', 1, 0, 0);

-- The phases of the subcontracting, per article.
INSERT INTO CLVArticoliFasi (IdProdotto, IdVariante, NumSequenza, IdFase, IdUm, Quantita, Costo, IdFornitorePref,
                             IdFasePrec, IdFaseSucc, FlControllaFase, FlTipoValFP, FlUtilizzo) VALUES
('ZC-KITRAC', '', 10, 'TOR', 'PZ', 1, 0.80, '', '', 'ZIN', 0, 0, 0),
('ZC-KITRAC', '', 20, 'ZIN', 'PZ', 1, 0.35, '00000002', 'TOR', 'SAL', 1, 0, 0),
('ZC-KITRAC', '', 30, 'SAL', 'PZ', 1, 0.20, '', 'ZIN', '', 1, 0, 0),
('ZC-VALV12', '', 10, 'TOR', 'PZ', 1, 1.10, '', '', 'VER', 0, 3, 0),
('ZC-VALV12', '', 20, 'VER', 'PZ', 1, 0.60, '', 'TOR', '', 1, 3, 0);

-- Technical sheets: the boiler by two cycles (the first preferred, the second preferred by one
-- customer from the start of the year), the air conditioner by one.
INSERT INTO PRDSchedaTecnicaT (KSchedaTecT, DsScheda, IdCiclo) VALUES
(1, 'Caldaia 24 kW - tornitura interna', 'CAL24-A'),
(2, 'Caldaia 24 kW - cromatura presso terzi', 'CAL24-B'),
(3, 'Climatizzatore 9000 BTU', 'SPLIT9');
INSERT INTO PRDArticoliSchedeT (KSchedaTecT, IdProdotto, IdVariante, IdAlternativa, IdCostoProd, DataInizio, DataFine,
                                FlAltPref) VALUES
(1, 'ZC-CAL24', '', 1, '', date('now', 'localtime', 'start of year') || ' 00:00:00', '2099-12-31 00:00:00', 1),
(2, 'ZC-CAL24', '', 2, '', date('now', 'localtime', 'start of year') || ' 00:00:00', '2099-12-31 00:00:00', 0),
(3, 'ZC-SPLIT9', '', 1, '', date('now', 'localtime', 'start of year') || ' 00:00:00', '2099-12-31 00:00:00', 1);
INSERT INTO PRDSchedaTecnicaD (KSchedaTecD, KSchedaTecT, NumRigo, IdComponente, IdVarianteComp, IdFase, IdUm,
                               Quantita) VALUES
(1, 1, 1, 'ZC-KITRAC', '', 'MON', 'PZ', 1), (2, 1, 2, 'ZC-VALV12', '', 'MON', 'PZ', 2),
(3, 1, 3, 'ZC-TERM01', '', 'COL', 'PZ', 1),
(4, 2, 1, 'ZC-KITRAC', '', 'MON', 'PZ', 1), (5, 2, 2, 'ZC-VALV12', '', 'MON', 'PZ', 2),
(6, 3, 1, 'ZC-TERM01', '', 'MON', 'PZ', 1);
INSERT INTO PRDCicliFasi (IdCiclo, NumSequenza, IdFase, IdUm, Quantita, Costo, CostoForfait, IdFornitorePref, IdFasePrec,
                          IdFaseSucc, FlFaseEsterna, LavorazioneHH, LavorazioneMM, SetupHH, SetupMM, CostoAggiuntivo,
                          IdRisorsaPref, CapacitaQta) VALUES
('CAL24-A', 10, 'TOR', 'PZ', 1, 12.50, 0, '', '', 'MON', 0, 0, 40, 0, 15, 0, '', 0),
('CAL24-A', 20, 'MON', 'PZ', 1, 30.00, 0, '', 'TOR', 'COL', 0, 1, 30, 0, 10, 0, '', 0),
('CAL24-A', 30, 'COL', 'PZ', 1, 8.00, 0, '', 'MON', '', 0, 0, 20, 0, 0, 0, '', 10),
('CAL24-B', 10, 'CRO', 'PZ', 1, 0, 18.00, '00000002', '', 'MON', 1, 0, 0, 0, 0, 0, '', 0),
('CAL24-B', 20, 'MON', 'PZ', 1, 30.00, 0, '', 'CRO', 'COL', 0, 1, 30, 0, 10, 0, '', 0),
('CAL24-B', 30, 'COL', 'PZ', 1, 8.00, 0, '', 'MON', '', 0, 0, 20, 0, 0, 0, '', 10),
('SPLIT9', 10, 'MON', 'PZ', 1, 22.00, 0, '', '', 'COL', 0, 1, 0, 0, 10, 0, '', 0),
('SPLIT9', 20, 'COL', 'PZ', 1, 6.00, 0, '', 'MON', '', 0, 0, 15, 0, 0, 0, '', 10);
INSERT INTO PRDAltClienti (IdCliente, IdProdotto, IdVariante, DataInizio, IdAlternativa) VALUES
('00000001', 'ZC-CAL24', '', date('now', 'localtime', 'start of year') || ' 00:00:00', 2);

-- A production order of five boilers for a project, by the first alternative: three phases.
INSERT INTO PRDODP (KODP, NumeroODP, DataODP, IdUnitaProd, IdProdotto, IdVariante, IdAlternativa, Quantita, IdProgetto)
VALUES (1, 1, date('now', 'localtime', 'start of month') || ' 00:00:00', 'UP1', 'ZC-CAL24', '', 1, 5, 'PRJ-CASEIF');
INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, IdFase, Quantita) VALUES
(1, 1, 1, 'TOR', 5), (2, 1, 2, 'MON', 5), (3, 1, 3, 'COL', 5);
