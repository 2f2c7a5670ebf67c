-- The demo's production on its own cycles: a second production unit (the Verona plant, whose launched
-- activities stay bound to their slot, on the night calendar) with its warehouses, the departments and
-- resources of both units (a bench with its own work-in-progress warehouse, one that takes its
-- department's, machines with none), the cycles numbered 00000001 to 00000012 with the turning cycle
-- TORN, the 30 kW boiler's technical sheet in two revisions and an alternative sheet, and six
-- production orders, one in every state, whose work orders agree with them: components and
-- commitments, a launched work order's reserved serials, job events, deposits, grouped work orders and
-- an external phase sent to the subcontractor. Read after the cycles, the serials and the
-- subcontracting.

-- One plant sends its finished boilers and takes its materials from the head office's warehouse; its
-- semi-finished goods and scraps stay there; two benches keep what they are working on.
INSERT INTO Magazzini (IdMagazzino, DsMagazzino, FlUbicazioni, FlTipoMagazzino) VALUES
(81, 'Semilavorati stabilimento di Verona', 0, 0),
(82, 'Scarti di produzione Verona', 0, 0),
(83, 'Scarti recuperabili Verona', 0, 0),
(84, 'Banco di montaggio 1 - materiali in lavorazione', 0, 0),
(85, 'Reparto montaggio - materiali in lavorazione', 0, 0);

INSERT INTO PRDUnitaProd (IdUnitaProd, DsUnitaProd, IdMagazzinoPF, IdMagazzinoSL, IdMagazzinoMP, IdMagazzinoSCA,
                          IdMagazzinoSCAREC, FlVincolaLanciati, IdCalendario) VALUES
('UP2', 'Stabilimento di Verona', 1, 81, 1, 82, 83, 1, 'NOTTE');

-- The default unit, several units in use, automatic cycle codes (the counter below), flat-rate phases
-- valued by the time their deposits took.
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'IdUnitaProd=UP1' || char(10) || 'FlUnitaProdMultiple=1'
WHERE Modulo = 'SPRB' AND NumConfig = '01';
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'FlCodCicloAuto=1'
WHERE Modulo = 'SPRB' AND NumConfig = '02';
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SPRB', '03', 'FlGesCostoForf=1');

INSERT INTO PRDReparti (IdReparto, DsReparto, IdUnitaProd, IdMagazzinoWip) VALUES
('MEC', 'Officina meccanica', 'UP1', 0),
('MONT', 'Reparto montaggio', 'UP1', 85),
('COLL', 'Sala collaudo', 'UP1', 0),
('ASSVR', 'Assemblaggio Verona', 'UP2', 0);
INSERT INTO PRDRisorseGruppi (IdGruppoRisorse, DsGruppoRisorse) VALUES
('BANCO', 'Banchi di montaggio'),
('MACCH', 'Macchine utensili');
INSERT INTO PRDRisorse (IdRisorsa, DsRisorsa, IdReparto, IdGruppoRisorse, IdMagazzinoWip, FlNonAssistita) VALUES
('TORNIO-1', 'Tornio a controllo numerico', 'MEC', 'MACCH', 0, 0),
('BANCO-1', 'Banco di montaggio 1', 'MONT', 'BANCO', 84, 0),
('BANCO-2', 'Banco di montaggio 2', 'MONT', 'BANCO', 0, 0),
('COLLAUDO-1', 'Banco di collaudo', 'COLL', '', 0, 1),
('BANCO-VR', 'Banco di assemblaggio Verona', 'ASSVR', 'BANCO', 0, 0),
('COLLAUDO-VR', 'Collaudo Verona', 'ASSVR', '', 0, 1);

-- The cycles: twelve numbered by the automatic counter and the turning cycle coded by hand.
INSERT INTO PRDCicli (IdCiclo, DsCiclo, IdUm, Note) VALUES
('00000001', 'Caldaia 30 kW - tornitura, montaggio e collaudo', 'PZ', ''),
('00000002', 'Caldaia 30 kW - con cromatura presso terzi', 'PZ', 'Revisione 2: la cromatura dei raccordi passa al terzista'),
('00000003', 'Caldaia 30 kW - assemblaggio a Verona', 'PZ', ''),
('00000004', 'Kit raccordi - tornitura e zincatura', 'PZ', ''),
('00000005', 'Valvola termostatica - tornitura e verniciatura', 'PZ', ''),
('00000006', 'Climatizzatore - montaggio e collaudo', 'PZ', ''),
('00000007', 'Quadro elettrico - montaggio e collaudo', 'PZ', ''),
('00000008', 'Cablaggio quadro', 'PZ', ''),
('00000009', 'Collaudo termostati a lotti', 'PZ', 'Collaudo in camera climatica, dieci pezzi per ciclo'),
('00000010', 'Tornitura e saldatura (non più in uso)', 'PZ', ''),
('00000011', 'Verniciatura a polvere', 'PZ', ''),
('00000012', 'Zincatura e collaudo', 'PZ', ''),
('TORN', 'Tornitura generica', 'PZ', '');
INSERT INTO PRDCicliFasi (IdCiclo, NumSequenza, IdFase, IdUm, Quantita, Costo, CostoForfait, IdFornitorePref, IdFasePrec,
                          IdFaseSucc, FlFaseEsterna, LavorazioneHH, LavorazioneMM, SetupHH, SetupMM, CostoAggiuntivo,
                          IdRisorsaPref, CapacitaQta) VALUES
('00000001', 10, 'TOR', 'PZ', 1, 14.00, 0, '', '', 'MON', 0, 0, 45, 0, 15, 0, 'TORNIO-1', 0),
('00000001', 20, 'MON', 'PZ', 1, 34.00, 0, '', 'TOR', 'COL', 0, 1, 40, 0, 10, 0, 'BANCO-1', 0),
('00000001', 30, 'COL', 'PZ', 1, 9.00, 0, '', 'MON', '', 0, 0, 25, 0, 0, 0, 'COLLAUDO-1', 10),
('00000002', 10, 'TOR', 'PZ', 1, 14.00, 0, '', '', 'CRO', 0, 0, 45, 0, 15, 0, 'TORNIO-1', 0),
('00000002', 20, 'CRO', 'PZ', 1, 0, 18.00, '00000002', 'TOR', 'MON', 1, 0, 0, 0, 0, 0, '', 0),
('00000002', 30, 'MON', 'PZ', 1, 34.00, 0, '', 'CRO', 'COL', 0, 1, 40, 0, 10, 0, 'BANCO-1', 0),
('00000002', 40, 'COL', 'PZ', 1, 9.00, 0, '', 'MON', '', 0, 0, 25, 0, 0, 0, 'COLLAUDO-1', 10),
('00000003', 10, 'MON', 'PZ', 1, 31.00, 0, '', '', 'COL', 0, 1, 50, 0, 20, 0, 'BANCO-VR', 0),
('00000003', 20, 'COL', 'PZ', 1, 9.00, 0, '', 'MON', '', 0, 0, 25, 0, 0, 0, 'COLLAUDO-VR', 10),
('00000004', 10, 'TOR', 'PZ', 1, 0.80, 0, '', '', 'ZIN', 0, 0, 6, 0, 10, 0, 'TORNIO-1', 0),
('00000004', 20, 'ZIN', 'PZ', 1, 0, 0.35, '00000002', 'TOR', '', 1, 0, 0, 0, 0, 0, '', 0),
('00000005', 10, 'TOR', 'PZ', 1, 1.10, 0, '', '', 'VER', 0, 0, 8, 0, 10, 0, 'TORNIO-1', 0),
('00000005', 20, 'VER', 'PZ', 1, 0.60, 0, '', 'TOR', '', 0, 0, 3, 0, 5, 0, '', 0),
('00000006', 10, 'MON', 'PZ', 1, 22.00, 0, '', '', 'COL', 0, 1, 0, 0, 10, 0, 'BANCO-2', 0),
('00000006', 20, 'COL', 'PZ', 1, 6.00, 0, '', 'MON', '', 0, 0, 15, 0, 0, 0, 'COLLAUDO-1', 10),
('00000007', 10, 'MON', 'PZ', 1, 40.00, 0, '', '', 'COL', 0, 2, 0, 0, 15, 0, 'BANCO-2', 0),
('00000007', 20, 'COL', 'PZ', 1, 12.00, 0, '', 'MON', '', 0, 0, 30, 0, 0, 0, 'COLLAUDO-1', 0),
('00000008', 10, 'MON', 'PZ', 1, 15.00, 0, '', '', '', 0, 0, 50, 0, 5, 0, 'BANCO-2', 0),
('00000009', 10, 'COL', 'PZ', 1, 2.50, 0, '', '', '', 0, 0, 40, 0, 10, 0, 'COLLAUDO-1', 10),
('00000010', 10, 'TOR', 'PZ', 1, 1.20, 0, '', '', 'SAL', 0, 0, 10, 0, 10, 0, 'TORNIO-1', 0),
('00000010', 20, 'SAL', 'PZ', 1, 0.90, 0, '', 'TOR', '', 0, 0, 6, 0, 0, 0, '', 0),
('00000011', 10, 'VER', 'PZ', 1, 0.70, 0, '', '', '', 0, 0, 4, 0, 10, 0, '', 0),
('00000012', 10, 'ZIN', 'PZ', 1, 0, 0.40, '00000002', '', 'COL', 1, 0, 0, 0, 0, 0, '', 0),
('00000012', 20, 'COL', 'PZ', 1, 1.50, 0, '', 'ZIN', '', 0, 0, 5, 0, 0, 0, 'COLLAUDO-1', 10),
('TORN', 10, 'TOR', 'PZ', 1, 1.00, 0, '', '', '', 0, 0, 10, 0, 15, 0, 'TORNIO-1', 0);
-- The phases' details: the instructions and the further resources a phase takes.
INSERT INTO PRDCicliFasiD (IdCiclo, NumSequenza, NumRigo, IdRisorsa, Descrizione, Quantita) VALUES
('00000001', 10, 1, 'TORNIO-1', 'Tornire il corpo caldaia secondo il disegno TC-30', 1),
('00000001', 20, 1, 'BANCO-1', 'Montare il kit raccordi e le valvole', 1),
('00000001', 20, 2, '', 'Serrare i raccordi a 25 Nm', 0),
('00000001', 30, 1, 'COLLAUDO-1', 'Prova di tenuta a 3 bar per 10 minuti', 1),
('00000002', 10, 1, 'TORNIO-1', 'Tornire il corpo caldaia secondo il disegno TC-30', 1),
('00000002', 20, 1, '', 'Spedire al terzista con il documento di conto lavoro', 0),
('00000002', 30, 1, 'BANCO-1', 'Montare il kit raccordi cromati e le valvole', 1),
('00000002', 30, 2, 'BANCO-2', 'Secondo banco per i lotti oltre i cinque pezzi', 1),
('00000002', 40, 1, 'COLLAUDO-1', 'Prova di tenuta a 3 bar per 10 minuti', 1),
('00000003', 10, 1, 'BANCO-VR', 'Assemblare con il kit raccordi pronto', 1),
('00000003', 20, 1, 'COLLAUDO-VR', 'Prova di tenuta a 3 bar per 10 minuti', 1),
('00000009', 10, 1, 'COLLAUDO-1', 'Dieci termostati per ciclo in camera climatica', 10),
('TORN', 10, 1, 'TORNIO-1', 'Verificare le quote al calibro', 1);
INSERT INTO Contatori (Tabella, Contatore) VALUES ('PRDCicli_CP', 12);

-- The 30 kW boiler: sheet SK-CAL30 in its first revision until last month and in its second (the
-- fittings chrome-plated by the subcontractor, with his thermostat) from this month on, both the
-- preferred first alternative; the Verona assembly is the second alternative.
INSERT INTO PRDSchedaTecnicaT (KSchedaTecT, DsScheda, IdCiclo, IdScheda, IndiceRevisione, Descrizione) VALUES
(989001, 'Caldaia 30 kW', '00000001', 'SK-CAL30', 1, 'Prima emissione'),
(989002, 'Caldaia 30 kW', '00000002', 'SK-CAL30', 2, 'Cromatura dei raccordi presso terzi'),
(989003, 'Caldaia 30 kW - Verona', '00000003', 'SK-CAL30VR', 1, 'Assemblaggio presso lo stabilimento di Verona');
INSERT INTO PRDSchedaTecnicaD (KSchedaTecD, KSchedaTecT, NumRigo, NumOrdine, IdComponente, IdVarianteComp, IdFase, IdUm,
                               Quantita, FlSfrido, Descrizione) VALUES
(989011, 989001, 1, 10, 'ZC-KITRAC', '', 'MON', 'PZ', 1, 0, 'Kit raccordi'),
(989012, 989001, 2, 20, 'ZC-VALV12', '', 'MON', 'PZ', 2, 0, 'Valvole termostatiche'),
(989013, 989001, 3, 30, 'DIF-0425', '', 'MON', 'PZ', 1, 0, 'Interruttore differenziale'),
(989014, 989001, 4, 40, 'ZD-SFRIDO', '', 'MON', 'MT', 0.2, 1, 'Sfridi di cavo'),
(989015, 989001, 5, 50, 'ZC-TERM01', '', 'COL', 'PZ', 1, 0, 'Termostato'),
(989021, 989002, 1, 10, 'ZC-TERM01', '', 'CRO', 'PZ', 1, 0, 'Termostato del terzista'),
(989022, 989002, 2, 20, 'ZC-KITRAC', '', 'MON', 'PZ', 1, 0, 'Kit raccordi'),
(989023, 989002, 3, 30, 'ZC-VALV12', '', 'MON', 'PZ', 2, 0, 'Valvole termostatiche'),
(989024, 989002, 4, 40, 'DIF-0425', '', 'MON', 'PZ', 1, 0, 'Interruttore differenziale'),
(989025, 989002, 5, 50, 'CAV-0150', '', 'MON', 'MT', 1.5, 0, 'Cavo di alimentazione'),
(989026, 989002, 6, 60, 'ZD-SFRIDO', '', 'MON', 'MT', 0.2, 1, 'Sfridi di cavo'),
(989031, 989003, 1, 10, 'ZC-KITRAC', '', 'MON', 'PZ', 1, 0, 'Kit raccordi'),
(989032, 989003, 2, 20, 'ZC-VALV12', '', 'MON', 'PZ', 2, 0, 'Valvole termostatiche'),
(989033, 989003, 3, 30, 'ZC-TERM01', '', 'COL', 'PZ', 1, 0, 'Termostato');
INSERT INTO PRDArticoliSchedeT (KSchedaTecT, IdProdotto, IdVariante, IdAlternativa, IdCostoProd, DataInizio, DataFine,
                                FlAltPref, KArtSktT) VALUES
(989001, 'ZC-CAL30', '', 1, 'CP-STD', date('now', 'localtime', 'start of year', '-1 years') || ' 00:00:00',
 date('now', 'localtime', 'start of month', '-1 days') || ' 00:00:00', 1, 989001),
(989002, 'ZC-CAL30', '', 1, 'CP-STD', date('now', 'localtime', 'start of month') || ' 00:00:00', '2099-12-31 00:00:00',
 1, 989002),
(989003, 'ZC-CAL30', '', 2, '', date('now', 'localtime', 'start of year', '-1 years') || ' 00:00:00',
 '2099-12-31 00:00:00', 0, 989003);

-- Production orders of the 30 kW boiler, one in every state: not planned (its commitments
-- provisional, a manual activity not yet scheduled), planned at Verona, launched (the assembly's
-- differential switches reserved by serial, an event on it), in progress (the turning settled, the
-- chrome plating at the subcontractor, the assembly split on two benches, one of them depositing),
-- completed, and cancelled.
INSERT INTO PRDODP (KODP, NumeroODP, DataODP, IdUnitaProd, IdProdotto, IdVariante, IdAlternativa, Quantita, IdProgetto,
                    FlStato, QuantitaRie, QuantitaSal, KSchedaTecT, DataRichiesta) VALUES
(989001, 2, date('now', 'localtime', '-2 days') || ' 00:00:00', 'UP1', 'ZC-CAL30', '', 1, 4, '', 0, 0, 0, 989002,
 date('now', 'localtime', '+40 days') || ' 00:00:00'),
(989002, 3, date('now', 'localtime', '-4 days') || ' 00:00:00', 'UP2', 'ZC-CAL30', '', 2, 5, '', 1, 0, 0, 989003,
 date('now', 'localtime', '+25 days') || ' 00:00:00'),
(989003, 4, date('now', 'localtime', 'start of month', '-10 days') || ' 00:00:00', 'UP1', 'ZC-CAL30', '', 1, 3, '', 2,
 0, 0, 989001, date('now', 'localtime', '+10 days') || ' 00:00:00'),
(989004, 5, date('now', 'localtime', '-25 days') || ' 00:00:00', 'UP1', 'ZC-CAL30', '', 1, 8, '', 3, 0, 0, 989002,
 date('now', 'localtime', '+5 days') || ' 00:00:00'),
(989005, 6, date('now', 'localtime', 'start of month', '-60 days') || ' 00:00:00', 'UP1', 'ZC-CAL30', '', 1, 2, '', 4,
 2, 0, 989001, date('now', 'localtime', 'start of month', '-30 days') || ' 00:00:00'),
(989006, 7, date('now', 'localtime', '-15 days') || ' 00:00:00', 'UP1', 'ZC-CAL30', '', 1, 10, '', -1, 0, 0, 989002,
 date('now', 'localtime', '+60 days') || ' 00:00:00');

-- Their work orders: planned times in seconds for the whole quantity.
INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, IdFase, Quantita, FlStato, IdRisorsa, IdReparto, IdUm, Descrizione,
                        IdProdotto, IdVariante, QuantitaRie, QuantitaSal, TempoLavorazione, TempoSetup, DataLancio,
                        FlFaseEsterna, KODLRagg) VALUES
(989101, 989001, 10, 'TOR', 4, 0, 'TORNIO-1', 'MEC', 'PZ', 'Tornitura', 'ZC-CAL30', '', 0, 0, 10800, 900, NULL, 0, 0),
(989102, 989001, 20, 'CRO', 4, 0, '', '', 'PZ', 'Cromatura presso terzi', 'ZC-CAL30', '', 0, 0, 0, 0, NULL, 1, 0),
(989103, 989001, 30, 'MON', 4, 0, 'BANCO-2', 'MONT', 'PZ', 'Montaggio', 'ZC-CAL30', '', 0, 0, 24000, 600, NULL, 0, 0),
(989104, 989001, 40, 'COL', 4, 0, 'COLLAUDO-1', 'COLL', 'PZ', 'Collaudo', 'ZC-CAL30', '', 0, 0, 6000, 0, NULL, 0, 0),
(989105, 989002, 10, 'MON', 5, 1, 'BANCO-VR', 'ASSVR', 'PZ', 'Montaggio', 'ZC-CAL30', '', 0, 0, 33000, 1200, NULL, 0, 0),
(989106, 989002, 20, 'COL', 5, 1, 'COLLAUDO-VR', 'ASSVR', 'PZ', 'Collaudo', 'ZC-CAL30', '', 0, 0, 7500, 0, NULL, 0,
 0),
(989107, 989003, 10, 'TOR', 3, 2, 'TORNIO-1', 'MEC', 'PZ', 'Tornitura', 'ZC-CAL30', '', 0, 0, 8100, 900,
 date('now', 'localtime', '-6 days') || ' 00:00:00', 0, 0),
(989108, 989003, 20, 'MON', 3, 2, 'BANCO-1', 'MONT', 'PZ', 'Montaggio', 'ZC-CAL30', '', 0, 0, 18000, 600,
 date('now', 'localtime', '-6 days') || ' 00:00:00', 0, 989901),
(989109, 989003, 30, 'COL', 3, 1, 'COLLAUDO-1', 'COLL', 'PZ', 'Collaudo', 'ZC-CAL30', '', 0, 0, 4500, 0, NULL, 0, 0),
(989110, 989004, 10, 'TOR', 8, 4, 'TORNIO-1', 'MEC', 'PZ', 'Tornitura', 'ZC-CAL30', '', 8, 0, 21600, 900,
 date('now', 'localtime', '-20 days') || ' 00:00:00', 0, 989902),
(989111, 989004, 20, 'CRO', 8, 2, '', '', 'PZ', 'Cromatura presso terzi', 'ZC-CAL30', '', 0, 0, 0, 0,
 date('now', 'localtime', '-15 days') || ' 00:00:00', 1, 0),
(989112, 989004, 30, 'MON', 5, 3, 'BANCO-1', 'MONT', 'PZ', 'Montaggio', 'ZC-CAL30', '', 2, 0, 30000, 600,
 date('now', 'localtime', '-5 days') || ' 00:00:00', 0, 989901),
(989113, 989004, 30, 'MON', 3, 2, 'BANCO-2', 'MONT', 'PZ', 'Montaggio', 'ZC-CAL30', '', 0, 0, 18000, 600,
 date('now', 'localtime', '-5 days') || ' 00:00:00', 0, 0),
(989114, 989004, 40, 'COL', 8, 1, 'COLLAUDO-1', 'COLL', 'PZ', 'Collaudo', 'ZC-CAL30', '', 0, 0, 12000, 0, NULL, 0, 0),
(989115, 989005, 10, 'TOR', 2, 4, 'TORNIO-1', 'MEC', 'PZ', 'Tornitura', 'ZC-CAL30', '', 2, 0, 5400, 900,
 date('now', 'localtime', 'start of month', '-55 days') || ' 00:00:00', 0, 989902),
(989116, 989005, 20, 'MON', 2, 4, 'BANCO-1', 'MONT', 'PZ', 'Montaggio', 'ZC-CAL30', '', 2, 0, 12000, 600,
 date('now', 'localtime', 'start of month', '-55 days') || ' 00:00:00', 0, 0),
(989117, 989005, 30, 'COL', 2, 4, 'COLLAUDO-1', 'COLL', 'PZ', 'Collaudo', 'ZC-CAL30', '', 2, 0, 3000, 0,
 date('now', 'localtime', 'start of month', '-50 days') || ' 00:00:00', 0, 0),
(989118, 989006, 10, 'TOR', 10, -1, 'TORNIO-1', 'MEC', 'PZ', 'Tornitura', 'ZC-CAL30', '', 0, 0, 27000, 900, NULL, 0,
 0),
(989119, 989006, 20, 'CRO', 10, -1, '', '', 'PZ', 'Cromatura presso terzi', 'ZC-CAL30', '', 0, 0, 0, 0, NULL, 1, 0),
(989120, 989006, 30, 'MON', 10, -1, 'BANCO-2', 'MONT', 'PZ', 'Montaggio', 'ZC-CAL30', '', 0, 0, 60000, 600, NULL, 0,
 0),
(989121, 989006, 40, 'COL', 10, -1, 'COLLAUDO-1', 'COLL', 'PZ', 'Collaudo', 'ZC-CAL30', '', 0, 0, 15000, 0, NULL, 0,
 0);

-- The assembly on bench 1 gathered across two orders, still open; the turning of two orders, closed.
INSERT INTO PRDODLFasiRagg (KODLRagg, Descrizione, IdRisorsa, IdUnitaProd, FlStato) VALUES
(989901, 'Montaggio caldaie 30 kW - banco 1', 'BANCO-1', 'UP1', 0),
(989902, 'Tornitura corpi caldaia 30 kW', 'TORNIO-1', 'UP1', 1);

-- Components: committed in the unit's raw-materials warehouse and, once launched, issued from the
-- bench's work-in-progress warehouse, else its department's; scraps, the subcontractor's own
-- thermostats and the technician's hours (a cost only) stay where they are.
INSERT INTO PRDODLComponenti (KODLC, KODL, IdComponente, IdVarianteComp, IdFase, IdUm, Quantita, FlMaterialeDaCliente,
                              FlSfrido, FlMaterialeDaTerzista, FlTipoVal, QuantitaUti, QuantitaSal, FlManuale,
                              FlArticoloSoloCosto, IdMagazzinoImpegno, IdMagazzinoScarico) VALUES
(989201, 989102, 'ZC-TERM01', '', 'CRO', 'PZ', 4, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1),
(989202, 989103, 'ZC-KITRAC', '', 'MON', 'PZ', 4, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1),
(989203, 989103, 'ZC-VALV12', '', 'MON', 'PZ', 8, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1),
(989204, 989103, 'DIF-0425', '', 'MON', 'PZ', 4, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1),
(989205, 989103, 'CAV-0150', '', 'MON', 'MT', 6, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1),
(989206, 989103, 'ZD-SFRIDO', '', 'MON', 'MT', 0.8, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1),
(989207, 989105, 'ZC-KITRAC', '', 'MON', 'PZ', 5, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1),
(989208, 989105, 'ZC-VALV12', '', 'MON', 'PZ', 10, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1),
(989209, 989106, 'ZC-TERM01', '', 'COL', 'PZ', 5, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1),
(989210, 989108, 'ZC-KITRAC', '', 'MON', 'PZ', 3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 84),
(989211, 989108, 'ZC-VALV12', '', 'MON', 'PZ', 6, 0, 0, 0, 0, 0, 0, 0, 0, 1, 84),
(989212, 989108, 'DIF-0425', '', 'MON', 'PZ', 3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 84),
(989213, 989108, 'ZD-SFRIDO', '', 'MON', 'MT', 0.6, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1),
(989214, 989109, 'ZC-TERM01', '', 'COL', 'PZ', 3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1),
(989215, 989111, 'ZC-TERM01', '', 'CRO', 'PZ', 8, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1),
(989216, 989112, 'ZC-KITRAC', '', 'MON', 'PZ', 5, 0, 0, 0, 0, 2, 0, 0, 0, 1, 84),
(989217, 989112, 'ZC-VALV12', '', 'MON', 'PZ', 10, 0, 0, 0, 0, 4, 0, 0, 0, 1, 84),
(989218, 989112, 'CAV-0150', '', 'MON', 'MT', 7.5, 0, 0, 0, 0, 3, 0, 0, 0, 1, 84),
(989219, 989113, 'ZC-KITRAC', '', 'MON', 'PZ', 3, 0, 0, 0, 0, 0, 0, 0, 0, 1, 85),
(989220, 989113, 'ZC-VALV12', '', 'MON', 'PZ', 6, 0, 0, 0, 0, 0, 0, 0, 0, 1, 85),
(989221, 989113, 'ZD-SFRIDO', '', 'MON', 'MT', 0.6, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1),
(989222, 989113, 'ORE-TEC', '', 'MON', 'H.', 1.5, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1),
(989223, 989114, 'ZC-TERM01', '', 'COL', 'PZ', 8, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1),
(989224, 989116, 'ZC-KITRAC', '', 'MON', 'PZ', 2, 0, 0, 0, 0, 2, 0, 0, 0, 1, 84),
(989225, 989116, 'ZC-VALV12', '', 'MON', 'PZ', 4, 0, 0, 0, 0, 4, 0, 0, 0, 1, 84),
(989226, 989117, 'ZC-TERM01', '', 'COL', 'PZ', 2, 0, 0, 0, 0, 2, 0, 0, 0, 1, 1),
(989227, 989120, 'ZC-KITRAC', '', 'MON', 'PZ', 10, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1);
-- The cable of the order in progress drawn from two lots.
INSERT INTO PRDODLComponentiD (KODLCD, KODLC, Quantita, QuantitaUti, QuantitaSal) VALUES
(989301, 989218, 4.5, 3, 0),
(989302, 989218, 3, 0, 0);

-- The commitments: the order's finished boilers (31), the boilers in phase before their last phase
-- (32) and the components still to use (33), provisional while the order is not planned; completed and
-- cancelled orders commit nothing, and neither do scraps, the subcontractor's material and costs.
INSERT INTO MovImpegno (KMovImpegno, FlTipoDoc, KTestaDoc, KRigoDoc, FlFamiglia, IdProdotto, IdMagazzino, IdFase,
                        FlStatoProvvisorio, DataConsegna, OrdinatoPrd, DataMovimento, Anno, Protocollo)
SELECT 989500 + O.KODP - 989000, 31, O.KODP, 0, 3, O.IdProdotto, U.IdMagazzinoPF, '', CASE WHEN O.FlStato = 0 THEN 1 ELSE 0 END,
       O.DataRichiesta, O.Quantita - O.QuantitaRie, O.DataODP, CAST(strftime('%Y', O.DataODP) AS INTEGER), O.NumeroODP
FROM PRDODP O INNER JOIN PRDUnitaProd U ON U.IdUnitaProd = O.IdUnitaProd
WHERE O.KODP BETWEEN 989001 AND 989999 AND O.FlStato BETWEEN 0 AND 3;
INSERT INTO MovImpegno (KMovImpegno, FlTipoDoc, KTestaDoc, KRigoDoc, FlFamiglia, IdProdotto, IdMagazzino, IdFase,
                        FlStatoProvvisorio, DataConsegna, OrdinatoPrd, DataMovimento, Anno, Protocollo)
SELECT 989510 + F.KODL - 989100, 32, O.KODP, F.KODL, 3, F.IdProdotto, U.IdMagazzinoSL, F.IdFase,
       CASE WHEN O.FlStato = 0 THEN 1 ELSE 0 END, O.DataRichiesta, F.Quantita - F.QuantitaRie, O.DataODP,
       CAST(strftime('%Y', O.DataODP) AS INTEGER), O.NumeroODP
FROM PRDODLFasi F INNER JOIN PRDODP O ON O.KODP = F.KODP INNER JOIN PRDUnitaProd U ON U.IdUnitaProd = O.IdUnitaProd
WHERE O.KODP BETWEEN 989001 AND 989999 AND O.FlStato BETWEEN 0 AND 3 AND F.FlStato BETWEEN 0 AND 3
  AND F.NumSequenza < (SELECT MAX(L.NumSequenza) FROM PRDODLFasi L WHERE L.KODP = F.KODP);
INSERT INTO MovImpegno (KMovImpegno, FlTipoDoc, KTestaDoc, KRigoDoc, KDettaglio, FlFamiglia, IdProdotto, IdMagazzino,
                        IdFase, FlStatoProvvisorio, DataConsegna, ImpegnatoPrd, DataMovimento, Anno, Protocollo)
SELECT 989540 + C.KODLC - 989200, 33, O.KODP, F.KODL, C.KODLC, 2, C.IdComponente,
       CASE WHEN F.FlStato >= 2 THEN C.IdMagazzinoScarico ELSE C.IdMagazzinoImpegno END, '',
       CASE WHEN O.FlStato = 0 THEN 1 ELSE 0 END, O.DataODP, C.Quantita - C.QuantitaUti, O.DataODP,
       CAST(strftime('%Y', O.DataODP) AS INTEGER), O.NumeroODP
FROM PRDODLComponenti C INNER JOIN PRDODLFasi F ON F.KODL = C.KODL INNER JOIN PRDODP O ON O.KODP = F.KODP
WHERE O.KODP BETWEEN 989001 AND 989999 AND O.FlStato BETWEEN 0 AND 3 AND F.FlStato BETWEEN 0 AND 3
  AND C.FlSfrido = 0 AND C.FlMaterialeDaTerzista = 0 AND C.FlArticoloSoloCosto = 0 AND C.Quantita > C.QuantitaUti;

-- The scheduled activities follow their work orders (none for the external phases); the launched ones
-- of the Verona plant would be bound, the unplanned order's manual activity is not yet scheduled.
INSERT INTO PRDODLFasiSK (KODLSK, KODL, KODP, FlStato, FlSchedulato, FlVincolata, FlModManuale, QuantitaRie) VALUES
(989401, 989103, 989001, 0, 0, 0, 1, 0),
(989402, 989105, 989002, 1, 1, 0, 0, 0),
(989403, 989106, 989002, 1, 1, 0, 0, 0),
(989404, 989107, 989003, 2, 1, 0, 0, 0),
(989405, 989108, 989003, 2, 1, 0, 0, 0),
(989406, 989109, 989003, 1, 1, 0, 0, 0),
(989407, 989110, 989004, 4, 1, 0, 0, 8),
(989408, 989112, 989004, 3, 1, 0, 0, 2),
(989409, 989113, 989004, 2, 1, 0, 0, 0),
(989410, 989114, 989004, 1, 1, 0, 0, 0),
(989411, 989115, 989005, 4, 1, 0, 0, 2),
(989412, 989116, 989005, 4, 1, 0, 0, 2),
(989413, 989117, 989005, 4, 1, 0, 0, 2);

-- The launched assembly reserves three of the differential switches in stock by their serials.
INSERT INTO MATDettMatricole (KDettMat, FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDoc, FlTipoMovimento, IdProdotto,
                              IdMagazzino, IdMatricola, Quantita)
SELECT 989600 + ROW_NUMBER() OVER (ORDER BY M.IdMatricola), 133, 989108, 989212, 0, 0, M.IdProdotto, M.IdMagazzino,
       M.IdMatricola, 1
FROM (SELECT IdProdotto, IdMagazzino, IdMatricola FROM MATMatricole
      WHERE IdProdotto = 'DIF-0425' AND FlStato = 1 AND FlPrenotato = 0 AND IdMagazzino = 1
      ORDER BY IdMatricola LIMIT 3) M;
UPDATE MATMatricole SET FlPrenotato = 1
WHERE IdProdotto = 'DIF-0425' AND IdMatricola IN (SELECT IdMatricola FROM MATDettMatricole WHERE FlTipoDocumento = 133
                                                    AND KTestaDoc = 989108);

-- Job events: one open on the launched assembly (shown as in progress), two on the assembly in
-- progress on bench 1 (one closed into its movement) and one recorded without an activity.
INSERT INTO PRDMovimentiBM (KMovimentiBM, FlElaborato) VALUES (989651, 1);
INSERT INTO PRDEventiJob (KEvento, FlChiuso, KMovimentiBM, KODL, KODLSK) VALUES
(989661, 0, 0, 989108, 989405),
(989662, 1, 989651, 989112, 989408),
(989663, 0, 0, 989112, 989408),
(989664, 1, 989651, 989112, 0);

-- Deposits: the turning of the order in progress, two boilers from bench 1 with what they used, and
-- the completed order's boilers.
INSERT INTO PRDVersamenti (KVersamento, DataVersamento, KODL, IdProdotto, IdMagazzino, TempoLavorazione, TempoSetup,
                           CostoForfait, CostoAggiuntivo, CostoOperatori, CostoRisorsa, ValoreOperatori, ValoreRisorsa)
VALUES
(989701, date('now', 'localtime', '-18 days') || ' 00:00:00', 989110, 'ZC-CAL30', 1, 21000, 900, 0, 0, 26, 38, 136.5,
 221.2),
(989702, date('now', 'localtime', '-2 days') || ' 00:00:00', 989112, 'ZC-CAL30', 1, 12300, 600, 0, 0, 26, 0, 93.2, 0),
(989703, date('now', 'localtime', 'start of month', '-50 days') || ' 00:00:00', 989117, 'ZC-CAL30', 1, 2900, 0, 0, 0,
 26, 0, 20.9, 0);
INSERT INTO PRDVersamentiC (KVersamentoC, KVersamento, KODLC, IdComponente, IdVarianteComp, IdUm, IdMagazzinoScarico,
                            QuantitaUti, QuantitaSca, QuantitaScaRec) VALUES
(989711, 989702, 989216, 'ZC-KITRAC', '', 'PZ', 84, 2, 0, 0),
(989712, 989702, 989217, 'ZC-VALV12', '', 'PZ', 84, 4, 0, 0),
(989713, 989702, 989218, 'CAV-0150', '', 'MT', 84, 3, 0, 0),
(989714, 989703, 989226, 'ZC-TERM01', '', 'PZ', 1, 2, 0, 0);

-- The external phase of the order in progress: its work request, ordered from the subcontractor on an
-- order of one row, sent and not yet back, with its detail row and that row's quantity detail.
INSERT INTO CLVRichiesteLav (KRicLav, KOrdTR, FlTipoDoc, KRigoDoc, FlGeneraOrd) VALUES (989801, 989801, 32, 989111, 1);
INSERT INTO CLVOrdiniTeste (KOrdTT, IdCausale, FlStato, Anno, Serie, Numero, DataDocumento) VALUES
(989801, 'CO', 0, CAST(strftime('%Y', 'now', 'localtime', '-15 days') AS INTEGER), 1, 5,
 date('now', 'localtime', '-15 days') || ' 00:00:00');
INSERT INTO CLVOrdiniRighe (KOrdTR, KRicLav, IdAlternativa, KOrdTT, TipoRigo, FlStato, QuantitaOrd, QuantitaSpe,
                            ImportoNN, ControValoreNN, ImportoSpedito, ControvSpedito, IdProdotto, NumOrdine, Prezzo,
                            FlPrezzoForf) VALUES
(989801, 989801, 1, 989801, 1, 0, 8, 8, 144, 144, 144, 144, 'ZC-CAL30', 1, 18, 1);
INSERT INTO CLVOrdiniDet (KOrdTD, KOrdTR, FlTipoVal, KOrdTT, QuantitaEva, QuantitaSal, Quantita, QuantitaRie,
                          QuantitaRieSal) VALUES
(989801, 989801, 0, 989801, 0, 0, 8, 0, 0);
INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, Quantita) VALUES (989851, 97, 0, 989801, 8);
INSERT INTO CLVOrdiniTot (KOrdTT, TipoRecord, Progressivo, Codice, Importo1, Controvalore1) VALUES
(989801, 'TDC', 1, '', 144, 144);
