-- Analytic accounting of the demo: the company's settings (balances per account, items in use,
-- centres from the accounts' split rules, a remainder of at most 0.01, accrual periods on the rows),
-- centres, items and projects, the split rules of the sales and purchase accounts for every fiscal
-- year, the yearly analytic protocols, the accounts and causals that take part, the fixed codes, and
-- one year-end deferral simulated and ready to post. Loaded after the registries (registri.sql) and
-- the open items (partite.sql), whose causals and fixed codes it extends.

INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BCAN', '01', 'FlGesContoCCR=1
FlGesVociCR=1
FlGesCommesse=0
FlDetCCR=0
LimRiallinea=0.01
FlGesCompetenza=1');

INSERT INTO MastriCCR (IdMastroCCR, DsMastroCCR) VALUES ('PRD', 'Centri produttivi'), ('STR', 'Centri di struttura'),
    ('COM', 'Aree commerciali');
-- One transitory centre (its amounts are split on), one carrying over, one out of use.
INSERT INTO ContiCCR (IdContoCCR, DsContoCCR, IdMastroCCR, FlTipo, FlTransitorio, FlUtilizzo) VALUES
    ('PROD', 'Produzione', 'PRD', 0, 0, 0),
    ('COMM', 'Commerciale', 'STR', 0, 0, 0),
    ('AMM', 'Amministrazione', 'STR', 0, 0, 0),
    ('SERV', 'Servizi generali (transitorio)', 'STR', 0, 1, 0),
    ('RIB', 'Costi da ribaltare', 'STR', 1, 0, 0),
    ('MAGV', 'Magazzino vecchio', 'PRD', 0, 0, 1),
    ('LOG', 'Logistica e magazzino', 'PRD', 0, 0, 0),
    ('NORD', 'Area Nord', 'COM', 0, 0, 0),
    ('CENTRO', 'Area Centro', 'COM', 0, 0, 0),
    ('SUD', 'Area Sud e Isole', 'COM', 0, 0, 0);
INSERT INTO TipiVociCR (IdTipoVoceCR, DsTipoVoceCR) VALUES ('C', 'Costi'), ('R', 'Ricavi');
INSERT INTO VociCR (IdVoceCR, DsVoceCR, IdTipoVoceCR) VALUES
    ('MAT', 'Materiali', 'C'), ('SERV', 'Servizi', 'C'), ('AFF', 'Affitti', 'C'), ('VEN', 'Vendite', 'R');
INSERT INTO Commesse (IdCommessa, DsCommessa, FlUtilizzo) VALUES
    ('2025-FIERA', 'Fiera di settore', 0), ('2024-SEDE', 'Ristrutturazione sede', 1);

-- A split period per fiscal year; the sales and purchase accounts over three centres.
INSERT INTO PeriodiRip (IdPeriodo, DsPeriodo, DataInizio, DataFine)
SELECT 'A' || Esercizio, 'Anno ' || Esercizio, DataInizio, DataFine FROM ProtContabili;
INSERT INTO RipContiCCR (IdConto, IdPeriodo, IdContoCCR, IdVoceCR, Parametro, Percentuale)
SELECT C.IdConto, P.IdPeriodo, R.IdContoCCR, CASE WHEN C.IdConto LIKE '07%' THEN 'VEN' ELSE 'MAT' END, R.Parametro,
       R.Percentuale
FROM Conti C, PeriodiRip P,
     (SELECT 'PROD' AS IdContoCCR, 1 AS Parametro, 33.33 AS Percentuale UNION ALL
      SELECT 'COMM', 1, 33.33 UNION ALL SELECT 'AMM', 1, 33.34) R
WHERE C.IdConto IN ('0701001', '0701002', '0701003', '0601001', '0601002', '0603001');
-- The goods the posted invoices sell and buy (the ledger accounts movimenti_contabili.sql adds):
-- the sales over the three commercial areas, the purchases over production, logistics and the
-- commercial office.
INSERT INTO RipContiCCR (IdConto, IdPeriodo, IdContoCCR, IdVoceCR, Parametro, Percentuale)
SELECT R.IdConto, P.IdPeriodo, R.IdContoCCR, R.IdVoceCR, 1, R.Percentuale
FROM PeriodiRip P,
     (SELECT '04010001' AS IdConto, 'CENTRO' AS IdContoCCR, 'VEN' AS IdVoceCR, 33.33 AS Percentuale UNION ALL
      SELECT '04010001', 'NORD', 'VEN', 33.33 UNION ALL SELECT '04010001', 'SUD', 'VEN', 33.34 UNION ALL
      SELECT '03010001', 'COMM', 'MAT', 33.33 UNION ALL SELECT '03010001', 'LOG', 'MAT', 33.33 UNION ALL
      SELECT '03010001', 'PROD', 'MAT', 33.34) R;
-- The rent is split on by the general services.
INSERT INTO Conti (IdConto, DsConto, IdMastro, FlTipoConto) VALUES
    ('0609001', 'Affitti passivi', '0600', 5), ('0110001', 'Risconti attivi', '0103', 1),
    ('0110002', 'Ratei attivi', '0103', 1), ('0210001', 'Risconti passivi', '0103', 2),
    ('0210002', 'Ratei passivi', '0103', 2);
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale)
SELECT 'SC', IdConto, DsConto FROM Conti WHERE IdConto IN ('0609001', '0110001', '0110002', '0210001', '0210002');
INSERT INTO RipContiCCR (IdConto, IdPeriodo, IdContoCCR, IdVoceCR, Parametro, Percentuale)
SELECT '0609001', IdPeriodo, 'SERV', 'AFF', 1, 100 FROM PeriodiRip;

INSERT INTO ProtAnalitica (Esercizio, Progressivo) SELECT Esercizio, 0 FROM ProtContabili;

-- Costs and revenues take part in analytic accounting.
UPDATE Conti SET FlContAnalitica = 1 WHERE IdConto LIKE '06%' OR IdConto LIKE '07%';

-- The year-end adjustments' causals: deferrals of the year and of the year before.
INSERT INTO CausaliContab (IdCausale, DsCausale, FlTipoRegistro, FormatoDsRigo, Opzioni, FlContCosto, FlEsercizioPrec)
VALUES ('RAT', 'Ratei e risconti', 0, '', '', 1, 0), ('RAP', 'Ratei e risconti esercizio precedente', 0, '', '', 1, 1);
UPDATE CausaliContab SET FlContCosto = 0 WHERE IdCausale IN ('EFF', 'GIR', 'APE');
-- The expenses of the purchase invoices go to the administration.
UPDATE CausaliFattFor SET IdContoCCR = 'AMM', IdVoceCR = 'SERV';

-- The fixed codes: the centre, item and project of expenses without a causal of their own, and
-- the accounts of accruals and deferrals.
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'IdContoCCR=AMM' || char(10) || 'IdVoceCR=SERV' ||
    char(10) || 'IdCommessa=' || char(10) || 'IdRiscontiA=0110001' || char(10) || 'IdRiscontiP=0210001' ||
    char(10) || 'IdRateiA=0110002' || char(10) || 'IdRateiP=0210002'
WHERE Modulo = 'BBAS' AND NumConfig = '03';

-- A deferral simulated at the end of this year: the part of the rent paid in advance that belongs to
-- next year, with its simulated analytic movement on the general services and their balance.
INSERT INTO MovSimulazioneT (KMovSimT, DataInizioComp, DataFineComp, FlOrigine, KMovOrigine) VALUES
    (1, strftime('%Y', 'now') || '-12-01 00:00:00', (strftime('%Y', 'now') + 1) || '-02-28 00:00:00', 2, 0);
INSERT INTO MovSimulazione (KMovSim, KMovSimT, DataMovimento, EsercizioComp, Descrizione1, Descrizione2, Dare, Avere,
                            IdContoTp, IdConto, IdOperatore) VALUES
    (1, 1, strftime('%Y', 'now') || '-12-31 00:00:00', CAST(strftime('%Y', 'now') AS INTEGER), 'Risconto affitto',
     'Canone dicembre-febbraio', 800, 0, 'SC', '0110001', 'ADMIN'),
    (2, 1, strftime('%Y', 'now') || '-12-31 00:00:00', CAST(strftime('%Y', 'now') AS INTEGER), 'Risconto affitto',
     'Canone dicembre-febbraio', 0, 800, 'SC', '0609001', 'ADMIN');
UPDATE ProtAnalitica SET Progressivo = 1 WHERE Esercizio = CAST(strftime('%Y', 'now') AS INTEGER);
INSERT INTO MovAnaliticaT (KMovComT, Esercizio, Protocollo, DataMovimento, Descrizione1, Descrizione2, IdContoTp, IdConto,
                           EsercizioComp, IdOperatore, KMovSim, FlTipoMovimento, FlTipo, Dare, Avere) VALUES
    (1, CAST(strftime('%Y', 'now') AS INTEGER), 1, strftime('%Y', 'now') || '-12-31 00:00:00', 'Risconto affitto',
     'Canone dicembre-febbraio', 'SC', '0609001', CAST(strftime('%Y', 'now') AS INTEGER), 'ADMIN', 2, 1, 1, 0, 800);
INSERT INTO MovAnaliticaR (KMovCom, KMovComT, NumOrdine, DataMovimento, IdContoTp, IdConto, Descrizione1, Descrizione2,
                           EsercizioComp, IdContoCCR, IdVoceCR, Parametro, Percentuale, Dare, Avere, FlRipartizione) VALUES
    (1, 1, 1024, strftime('%Y', 'now') || '-12-31 00:00:00', 'SC', '0609001', 'Risconto affitto',
     'Canone dicembre-febbraio', CAST(strftime('%Y', 'now') AS INTEGER), 'SERV', 'AFF', 1, 100, 0, 800, 1);
INSERT INTO ContiCCRSaldi (IdContoCCR, IdContoTp, IdConto, Esercizio, Mese, Dare, Avere)
SELECT IdContoCCR, IdContoTp, IdConto, EsercizioComp, CAST(strftime('%m', DataMovimento) AS INTEGER), SUM(Dare), SUM(Avere)
FROM MovAnaliticaR GROUP BY IdContoCCR, IdContoTp, IdConto, EsercizioComp, CAST(strftime('%m', DataMovimento) AS INTEGER);
