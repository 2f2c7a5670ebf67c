-- The demo's production calendars: the company's day shift STD (Monday to Friday, 8 hours from
-- 8.30 with pauses at 10.30 and 12.30) and the night shift NOTTE (from 22.00, an hour's tolerance
-- either side); the national holidays of this year and the next close both, Christmas Eve is a
-- half day, and the last day of the year the night shift stops.
INSERT INTO PRDCalendari (IdCalendario, DsCalendario) VALUES ('STD', 'Turno giornaliero');
UPDATE PRDCalendari SET
    OreNumeroLun = 8,
    OraInizioLun = 8.3,
    MinutiAnteTurnoLun = 0,
    MinutiPostTurnoLun = 0,
    OraInizioPausa01Lun = 10.3,
    MinutiPausa01Lun = 15,
    OraInizioPausa02Lun = 12.3,
    MinutiPausa02Lun = 60,
    OreNumeroMar = 8,
    OraInizioMar = 8.3,
    MinutiAnteTurnoMar = 0,
    MinutiPostTurnoMar = 0,
    OraInizioPausa01Mar = 10.3,
    MinutiPausa01Mar = 15,
    OraInizioPausa02Mar = 12.3,
    MinutiPausa02Mar = 60,
    OreNumeroMer = 8,
    OraInizioMer = 8.3,
    MinutiAnteTurnoMer = 0,
    MinutiPostTurnoMer = 0,
    OraInizioPausa01Mer = 10.3,
    MinutiPausa01Mer = 15,
    OraInizioPausa02Mer = 12.3,
    MinutiPausa02Mer = 60,
    OreNumeroGio = 8,
    OraInizioGio = 8.3,
    MinutiAnteTurnoGio = 0,
    MinutiPostTurnoGio = 0,
    OraInizioPausa01Gio = 10.3,
    MinutiPausa01Gio = 15,
    OraInizioPausa02Gio = 12.3,
    MinutiPausa02Gio = 60,
    OreNumeroVen = 8,
    OraInizioVen = 8.3,
    MinutiAnteTurnoVen = 0,
    MinutiPostTurnoVen = 0,
    OraInizioPausa01Ven = 10.3,
    MinutiPausa01Ven = 15,
    OraInizioPausa02Ven = 12.3,
    MinutiPausa02Ven = 60
    WHERE IdCalendario = 'STD';
INSERT INTO PRDCalendari (IdCalendario, DsCalendario) VALUES ('NOTTE', 'Turno di notte');
UPDATE PRDCalendari SET
    OreNumeroLun = 8,
    OraInizioLun = 22.0,
    MinutiAnteTurnoLun = 60,
    MinutiPostTurnoLun = 60,
    OraInizioPausa01Lun = 0,
    MinutiPausa01Lun = 0,
    OraInizioPausa02Lun = 0,
    MinutiPausa02Lun = 0,
    OreNumeroMar = 8,
    OraInizioMar = 22.0,
    MinutiAnteTurnoMar = 60,
    MinutiPostTurnoMar = 60,
    OraInizioPausa01Mar = 0,
    MinutiPausa01Mar = 0,
    OraInizioPausa02Mar = 0,
    MinutiPausa02Mar = 0,
    OreNumeroMer = 8,
    OraInizioMer = 22.0,
    MinutiAnteTurnoMer = 60,
    MinutiPostTurnoMer = 60,
    OraInizioPausa01Mer = 0,
    MinutiPausa01Mer = 0,
    OraInizioPausa02Mer = 0,
    MinutiPausa02Mer = 0,
    OreNumeroGio = 8,
    OraInizioGio = 22.0,
    MinutiAnteTurnoGio = 60,
    MinutiPostTurnoGio = 60,
    OraInizioPausa01Gio = 0,
    MinutiPausa01Gio = 0,
    OraInizioPausa02Gio = 0,
    MinutiPausa02Gio = 0,
    OreNumeroVen = 8,
    OraInizioVen = 22.0,
    MinutiAnteTurnoVen = 60,
    MinutiPostTurnoVen = 60,
    OraInizioPausa01Ven = 0,
    MinutiPausa01Ven = 0,
    OraInizioPausa02Ven = 0,
    MinutiPausa02Ven = 0
    WHERE IdCalendario = 'NOTTE';

-- Easter Monday by the Gregorian computus; the fixed holidays by their day.
WITH RECURSIVE Anni(Y) AS (SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER)
                          UNION ALL SELECT Y + 1 FROM Anni WHERE Y < CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) + 1),
P1 AS (SELECT Y, Y % 19 AS a, Y / 100 AS b, Y % 100 AS c FROM Anni),
P2 AS (SELECT Y, a, b, c, b / 4 AS d, b % 4 AS e, (b + 8) / 25 AS f FROM P1),
P3 AS (SELECT Y, a, c, e, (19 * a + b - d - (b - f + 1) / 3 + 15) % 30 AS h FROM P2),
P4 AS (SELECT Y, a, h, (32 + 2 * e + 2 * (c / 4) - h - c % 4) % 7 AS l FROM P3),
P5 AS (SELECT Y, h, l, (a + 11 * h + 22 * l) / 451 AS m FROM P4),
Pasqua AS (SELECT Y, printf('%04d-%02d-%02d', Y, (h + l - 7 * m + 114) / 31, (h + l - 7 * m + 114) % 31 + 1) AS Giorno FROM P5),
Fisse(MMGG, Ds) AS (VALUES ('01-01', 'Capodanno'), ('01-06', 'Epifania'), ('04-25', 'Festa della Liberazione'),
    ('05-01', 'Festa del Lavoro'), ('06-02', 'Festa della Repubblica'), ('08-15', 'Ferragosto'),
    ('11-01', 'Ognissanti'), ('12-08', 'Immacolata Concezione'), ('12-25', 'Natale'), ('12-26', 'Santo Stefano'))
INSERT INTO PRDCalendariChiusure (Data, FlTipoChiusura, IdCalendario, OreChiusura, DsChiusura)
SELECT printf('%04d-', Y) || MMGG || ' 00:00:00', 0, '', 24.00, Ds FROM Anni, Fisse
UNION ALL
SELECT date(Giorno, '+1 day') || ' 00:00:00', 0, '', 24.00, 'Lunedì dell''Angelo' FROM Pasqua
ORDER BY 1;
INSERT INTO PRDCalendariChiusure (Data, FlTipoChiusura, IdCalendario, OreChiusura, DsChiusura) VALUES
(strftime('%Y', 'now', 'localtime') || '-12-24 00:00:00', 1, '', 4.00, 'Vigilia di Natale: mezza giornata'),
(strftime('%Y', 'now', 'localtime') || '-12-31 00:00:00', 5, 'NOTTE', 24.00, 'Turno di notte sospeso');
