-- Exchange rates, withholdings, special offers, measure formulas and warehouses of the demo
-- company: what the currency, withholding and measure rules of the base registries read. Dates are
-- written from the day the demo is made, so the latest rates and the running offers stay current.

-- The currencies beside the euro, the lira and the dollar.
INSERT INTO Divise (IdDivisa, DsDivisa, SiglaDivisa, FlMonetaUE, CambioEuro, DecValore, DecPrezzo) VALUES
    ('GBP', 'Sterlina inglese', '£', 0, 0.85, 2, 4),
    ('CHF', 'Franco svizzero', 'CHF', 0, 0.95, 2, 4);

-- Exchange rates (units of the currency for one euro): the first of every month for three years,
-- and the last working days.
CREATE TABLE Cambi (
    Data     DATETIME NOT NULL,
    IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL,
    Cambio   FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (Data, IdDivisa)
);
WITH RECURSIVE Mesi(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM Mesi WHERE n < 35),
Valute(IdDivisa, Base, Passo) AS (VALUES ('USD', 1.0850, 0.0040), ('GBP', 0.8550, 0.0020), ('CHF', 0.9600, 0.0030))
INSERT INTO Cambi (Data, IdDivisa, Cambio)
SELECT date('now', 'localtime', 'start of month', '-' || n || ' months') || ' 00:00:00', IdDivisa,
       round(Base + ((n * 7) % 11 - 5) * Passo, 4)
FROM Mesi, Valute;
WITH Giorni(g) AS (VALUES (1), (2), (3), (4), (7)),
Valute(IdDivisa, Base, Passo) AS (VALUES ('USD', 1.0820, 0.0011), ('GBP', 0.8530, 0.0007), ('CHF', 0.9580, 0.0009))
INSERT OR IGNORE INTO Cambi (Data, IdDivisa, Cambio)
SELECT date('now', 'localtime', '-' || g || ' days') || ' 00:00:00', IdDivisa, round(Base + (g % 3 - 1) * Passo, 4)
FROM Giorni, Valute;

-- The price lists' rates of the dollar and the pound, fixed every quarter.
CREATE TABLE ListiniCambi (
    IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL,
    Data     DATETIME NOT NULL,
    Cambio   FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdDivisa, Data)
);
WITH RECURSIVE Trimestri(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM Trimestri WHERE n < 7)
INSERT INTO ListiniCambi (IdDivisa, Data, Cambio)
SELECT 'USD', date('now', 'localtime', 'start of month', '-' || (n * 3) || ' months') || ' 00:00:00',
       round(1.10 - (n % 3) * 0.02, 2) FROM Trimestri
UNION ALL
SELECT 'GBP', date('now', 'localtime', 'start of month', '-' || (n * 3) || ' months') || ' 00:00:00',
       round(0.86 - (n % 2) * 0.01, 2) FROM Trimestri;

-- Withholding rates: kind 1 the professionals' withholding, kind 2 the agents' contributions; a
-- row a year ago and one from the start of this year, with the yearly ceiling.
CREATE TABLE AliquoteRDA (
    DataValidita           DATETIME NOT NULL,
    FlTipo                 SMALLINT NOT NULL,
    PercSoggettoRdA        FLOAT NOT NULL DEFAULT 0,
    AliquotaRdA            FLOAT NOT NULL DEFAULT 0,
    MassimaleRda           FLOAT NOT NULL DEFAULT 0,
    flTipoCalcoloMassimale SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (DataValidita, FlTipo)
);
INSERT INTO AliquoteRDA (DataValidita, FlTipo, PercSoggettoRdA, AliquotaRdA, MassimaleRda, flTipoCalcoloMassimale)
VALUES
    (date('now', 'localtime', '-1 year') || ' 00:00:00', 1, 100, 20, 0, 0),
    (date('now', 'localtime', 'start of year') || ' 00:00:00', 1, 100, 20, 0, 0),
    (date('now', 'localtime', '-1 year') || ' 00:00:00', 2, 50, 23, 5000, 1),
    (date('now', 'localtime', 'start of year') || ' 00:00:00', 2, 50, 23, 6000, 0);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BBAS', '00', 'FlRitenuteDocs=1');
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SBAS', '01', 'PercSoggettoRdA=100
AliquotaRdA=20
PercSoggettoRdAAgg=50
AliquotaRdAAgg=23');

-- The documents' withholding rates by row type: expense rows (kind 3) ignore the head discounts.
-- No account has these rates: they only tell the totals how their row types treat head discounts.
INSERT INTO AliquoteDocs (IdAliqDocs, DsAliqDocs, FlNoScontiTesta, TipoRigoAliqDocs) VALUES
    ('TR1', 'Righe prodotto', 0, 1), ('TR3', 'Spese', 1, 3), ('TR4', 'Sconti', 0, 4);

-- Special offers: two running this month, one of last spring.
CREATE TABLE OfferteSpeciali (
    IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL,
    DataInizio DATETIME NOT NULL,
    DataFine   DATETIME NOT NULL,
    PRIMARY KEY (IdProdotto, DataInizio)
);
INSERT INTO OfferteSpeciali (IdProdotto, DataInizio, DataFine) VALUES
    ('LED-P60', date('now', 'localtime', 'start of month') || ' 00:00:00',
     date('now', 'localtime', 'start of month', '+1 month', '-1 day') || ' 00:00:00'),
    ('CAV-0150', date('now', 'localtime', '-10 days') || ' 00:00:00', date('now', 'localtime', '+20 days') || ' 00:00:00'),
    ('CAV-0150', date('now', 'localtime', '-1 year', 'start of month') || ' 00:00:00',
     date('now', 'localtime', '-1 year', 'start of month', '+14 days') || ' 00:00:00');

-- Measure formulas: a plate from width, length and thickness in decimetres and the specific weight
-- (kg/dm3), a solid bar from its diameter, and an old plate formula in millimetres no longer used.
CREATE TABLE MisureFormule (
    IdFormula  VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsFormula  VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    Formula    TEXT,
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO MisureFormule (IdFormula, DsFormula, Formula, FlUtilizzo) VALUES
    ('LAMIERA', 'Lamiera piana', '[3#LAR]*[3#LUN]*[3#SPE]*[DEN]', 0),
    ('TONDO', 'Tondo pieno', '3.14159265*([3#DIA]/2)^2*[3#LUN]*[DEN]', 0),
    ('LAMMM', 'Lamiera (misure in millimetri, superata)', '[LAR]*[LUN]*[SPE]*[DEN]/1000000', 1);

-- Warehouses (the stock schema's table): the main one with storage locations, the branch and the
-- consignment stock without.
INSERT INTO Magazzini (IdMagazzino, DsMagazzino, FlUbicazioni) VALUES
    (1, 'Magazzino di sede', 1), (2, 'Filiale di Verona', 0), (3, 'Conto deposito clienti', 0);

-- How the articles are kept: the cables by lot, in locations, the oldest lot first.
UPDATE Articoli SET FlGesGruppi = 1, FlGesLotti = 1, FlOrdLotti = 1 WHERE IdProdotto IN ('CAV-0150', 'CAV-0250');
UPDATE Articoli SET FlGesGruppi = 1 WHERE IdProdotto IN ('TUB-G20', 'QDR-0412');
