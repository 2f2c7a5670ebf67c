-- The scheduling of the demo's production: how the head office's Gantt chart looks (the Verona plant
-- keeps the chart's own look), the activities the scheduler added to those of the production demo (the
-- unplanned order's turning bound to its slot, its test still free and out of date, one left on the
-- cancelled order) and the dates the schedule gave work orders and production orders, on the head
-- office's day shift (STD, weekends closed). Read after the production.

-- Colours as the user's named colours (0 to 24) and as plain values; dates as "Lun 05/01".
INSERT INTO PRPGanttCfg (IdUnitaProd, ClBordoColonna, ClPerChiusura, ClPerPausa, ClSfondoGruppo, ClSfondoSx, ClSfondoDx,
                         ClSfondoExtraDx, ClTitoloSx, ClTitoloDx, ClSfondoElem, ClBordoEstElem, ClBordoSelElem,
                         ClBordoUnSelElem, DimBordoElem, DimColonna, FormatoDate, AltezzaRiga, AltezzaTitolo,
                         FlMostraGGChiusura, DimTestoSx, ClTestoSx, DimTestoElem, ClTestoElem, DimTestoTitoloSx,
                         ClTestoTitoloSx, DimTestoTitoloDx, ClTestoTitoloDx, DimODP, DimRisorsa, DimDesRisorsa,
                         ClSfondoSimula, ClSfondoProv, ClSfondoPian, ClSfondoLanc, ClSfondoInCor, ClSfondoEvaso,
                         ClSfondoEsterna, ClBarraCompl, FlMostraBarraCompl, ClBordoEviden, FlMostraStatoODL,
                         CaptionGanttR, HintGanttR, CaptionGanttO, HintGanttO) VALUES
('UP1', 7, 13158655, 8, 19, 15, 16777215, 15793151, 17, 17, 18, 0, 9, 7, 2, 80, 'ddd dd/mm', 26, 28, 1, 9, 0, 8, 4,
 9, 4, 9, 4, 160, 120, 300, 13882323, 10092543, 13434828, 16764057, 11119103, 32768, 16763904, 2, 1, 12, 1,
 '[KODL] [IdFase]', 'ODL N. [KODL] - ODP N. [NumeroODP] - Fase [IdFase] [Descrizione]', '[IdRisorsa]', '   ');

-- The work orders' planned start is their order's date, the date their components are committed for.
UPDATE PRDODLFasi SET DataInizio = ( SELECT O.DataODP FROM PRDODP O WHERE O.KODP = PRDODLFasi.KODP )
WHERE KODP BETWEEN 989001 AND 989004 AND DataInizio IS NULL;

INSERT INTO PRDODLFasiSK (KODLSK, KODL, KODP, FlStato, FlSchedulato, FlVincolata, FlModManuale, QuantitaRie, NumSequenza,
                          Quantita, QuantitaODL, TempoSetup, TempoLavorazione, IdRisorsa, DataVincolata, LivPriorita) VALUES
(992001, 989101, 989001, 0, 1, 1, 0, 0, 10, 4, 4, 900, 10800, 'TORNIO-1',
 datetime(date('now', 'localtime', 'weekday 1', '-7 days'), '+8 days', '+510 minutes'), 5),
(992002, 989104, 989001, 0, 0, 0, 0, 0, 40, 2, 2, 0, 3000, 'COLLAUDO-1', NULL, 5),
(992003, 989118, 989006, -1, 1, 0, 0, 0, 10, 10, 10, 900, 27000, 'TORNIO-1', NULL, 5);

-- What the schedule gave the scheduled work orders, from the Monday of this week (the settled ones
-- from their launch): start and end within the shift, components committed for their order's date.
WITH Piano (KODL, GiornoDa, MinutoDa, GiornoA, MinutoA) AS (VALUES
    (989101, 8, 510, 8, 990),
    (989105, 7, 510, 9, 990),
    (989106, 10, 510, 10, 720),
    (989107, 0, 510, 1, 720),
    (989108, 1, 780, 3, 990),
    (989109, 4, 510, 4, 720),
    (989112, 0, 510, 2, 990),
    (989113, 2, 510, 4, 990),
    (989114, 7, 510, 8, 720)),
Lunedi (Giorno) AS (SELECT date('now', 'localtime', 'weekday 1', '-7 days'))
UPDATE PRDODLFasi SET
    DataInizioSk = ( SELECT datetime(L.Giorno, printf('+%d days', P.GiornoDa), printf('+%d minutes', P.MinutoDa))
                     FROM Piano P, Lunedi L WHERE P.KODL = PRDODLFasi.KODL ),
    DataFineSk = ( SELECT datetime(L.Giorno, printf('+%d days', P.GiornoA), printf('+%d minutes', P.MinutoA))
                   FROM Piano P, Lunedi L WHERE P.KODL = PRDODLFasi.KODL ),
    DataImpegnoCompSK = ( SELECT O.DataODP FROM PRDODP O WHERE O.KODP = PRDODLFasi.KODP )
WHERE KODL IN ( SELECT KODL FROM Piano );
UPDATE PRDODLFasi SET
    DataInizioSk = datetime(DataLancio, '+510 minutes'),
    DataFineSk = datetime(DataLancio, '+2 days', '+990 minutes')
WHERE KODL IN ( 989110, 989115, 989116, 989117 );

-- The production orders: the earliest scheduled start of their work orders, the latest end, or none
-- while one of them has none.
UPDATE PRDODP SET
    DataInizioSk = ( SELECT MIN( F.DataInizioSk ) FROM PRDODLFasi F WHERE F.KODP = PRDODP.KODP ),
    DataFineSk = ( SELECT CASE WHEN COUNT( * ) = COUNT( F.DataFineSk ) THEN MAX( F.DataFineSk ) END
                   FROM PRDODLFasi F WHERE F.KODP = PRDODP.KODP )
WHERE KODP BETWEEN 989001 AND 989005;
