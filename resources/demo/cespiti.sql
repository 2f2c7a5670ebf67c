-- The demo's fixed assets: categories, what each total holds, the causals with their factors, five
-- cards over the last three fiscal years (a lathe depreciated three years, a van sold last year with
-- a gain, a server disposed of last year with a loss, a second-hand press with one year of
-- anticipated depreciation, a 3D printer bought last year with a tax credit), their movements, the
-- totals they give, the asset book printed up to last year, and the asset configuration BCES 01.
-- Years are counted from the first fiscal year, which is three years before the current one.
INSERT INTO CategorieFisc (IdCategoriaFisc, DsCategoriaFisc, PercAmmOrd, PercAmmAnt) VALUES
('IMP', 'Impianti e macchinari', 10, 10), ('MAC', 'Macchine elettroniche d''ufficio', 20, 20),
('AUT', 'Autoveicoli da trasporto', 25, 25), ('FAB', 'Fabbricati industriali', 3, 0);
INSERT INTO CategorieGest (IdCategoriaGest, DsCategoriaGest) VALUES
('PROD', 'Reparto produzione'), ('UFF', 'Uffici amministrativi'), ('COMM', 'Area commerciale');
INSERT INTO CfgTotaliSchede (NumTotale, DsTotale) VALUES
(1, 'Costo storico'), (5, 'Fondo ammortamento ordinario'), (6, 'Fondo ammortamento anticipato'),
(9, 'Storno fondo ordinario'), (10, 'Storno fondo anticipato'), (11, 'Valore del bene'), (12, 'Rivalutazioni'),
(14, 'Residuo da ammortizzare'), (15, 'Plusvalenze'), (16, 'Minusvalenze');
INSERT INTO CausaliCespiti (IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione, FlTotale01, FlTotale11, FlTotale14) VALUES ('ACQ', 'Acquisto cespite', 1, 0, 1, 0, 1, 1, 1);
INSERT INTO CausaliCespiti (IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione, FlTotale05, FlTotale14) VALUES ('AMO', 'Ammortamento ordinario', 3, 0, 0, 0, 1, -1);
INSERT INTO CausaliCespiti (IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione, FlTotale05, FlTotale14) VALUES ('AMR', 'Ammortamento ridotto', 3, 0, 0, 0, 1, -1);
INSERT INTO CausaliCespiti (IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione, FlTotale06, FlTotale14) VALUES ('AMA', 'Ammortamento anticipato', 3, 1, 0, 0, 1, -1);
INSERT INTO CausaliCespiti (IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione, FlTotale11, FlTotale14) VALUES ('VEN', 'Vendita cespite', 2, 0, 0, 1, -1, -1);
INSERT INTO CausaliCespiti (IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione, FlTotale11, FlTotale14) VALUES ('DIS', 'Dismissione cespite', 6, 0, 0, 1, -1, -1);
INSERT INTO CausaliCespiti (IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione, FlTotale09, FlTotale14) VALUES ('FOS', 'Storno fondo ordinario per vendita', 5, 0, 0, 0, 1, 1);
INSERT INTO CausaliCespiti (IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione, FlTotale10, FlTotale14) VALUES ('FAS', 'Storno fondo anticipato per vendita', 5, 1, 0, 0, 1, 1);
INSERT INTO CausaliCespiti (IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione, FlTotale09, FlTotale14) VALUES ('FOD', 'Storno fondo ordinario per dismissione', 5, 0, 0, 0, 1, 1);
INSERT INTO CausaliCespiti (IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione, FlTotale10, FlTotale14) VALUES ('FAD', 'Storno fondo anticipato per dismissione', 5, 1, 0, 0, 1, 1);
INSERT INTO CausaliCespiti (IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione, FlTotale15) VALUES ('PLU', 'Plusvalenza', 0, 0, 0, 0, 1);
INSERT INTO CausaliCespiti (IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione, FlTotale16) VALUES ('MIN', 'Minusvalenza', 0, 0, 0, 0, 1);
INSERT INTO CausaliCespiti (IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione, FlTotale11, FlTotale12, FlTotale14) VALUES ('RVO', 'Rivalutazione valore originario', 4, 1, 0, 0, 1, 1, 1);
INSERT INTO CausaliCespiti (IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione, FlTotale05, FlTotale14) VALUES ('RIF', 'Rivalutazione incremento fondo', 4, 1, 0, 0, 1, -1);
INSERT INTO CausaliCespiti (IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione, FlTotale09, FlTotale14) VALUES ('RDF', 'Rivalutazione decremento fondo', 4, 1, 0, 0, 1, 1);
INSERT INTO CausaliCespiti (IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione, FlTotale11, FlTotale12, FlTotale14) VALUES ('RVOS', 'Storno rivalutazione valore originario', 9, 1, 0, 0, -1, -1, -1);
INSERT INTO CausaliCespiti (IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione, FlTotale09, FlTotale14) VALUES ('RIFS', 'Storno rivalutazione incremento fondo', 9, 1, 0, 0, 1, 1);
INSERT INTO CausaliCespiti (IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione, FlTotale05, FlTotale14) VALUES ('RDFS', 'Storno rivalutazione decremento fondo', 9, 1, 0, 0, 1, -1);
INSERT INTO CausaliCespiti (IdCausale, DsCausale, FlClasse, FlTipoTotali, FlDataInizio, FlDataCessione, FlTotale11, FlTotale12, FlTotale14) VALUES ('RIM', 'Rivalutazione immobili', 9, 1, 0, 0, 1, 1, 1);
INSERT INTO SchedeCespiti (IdScheda, DsScheda, IdCategoriaFisc, IdCategoriaGest, FlStato, DataCessione, DataInizioAmm,
    IdFornitoreTp, IdFornitore, EsercizioAmmFis, FlTipoAmm, NumEserciziAnt, FlBeneUsato, PercCreditoImposta,
    AnnoInizioUtilizzo, AnniUtilizzo)
WITH Anno(Y) AS (SELECT MIN(Esercizio) + 3 FROM ProtContabili)
SELECT 1, 'Tornio CNC a 5 assi', 'IMP', 'PROD', 0, NULL, printf('%d-03-01 00:00:00', Y - 3), 'FO', '00000001', Y - 1, 0, 0, 0, 0, 0, 0 FROM Anno
UNION ALL SELECT 2, 'Furgone per consegne', 'AUT', 'COMM', 1, printf('%d-06-15 00:00:00', Y - 1), printf('%d-04-01 00:00:00', Y - 3), 'FO', '00000002', Y - 2, 0, 0, 0, 0, 0, 0 FROM Anno
UNION ALL SELECT 3, 'Server sala macchine', 'MAC', 'UFF', 2, printf('%d-03-31 00:00:00', Y - 1), printf('%d-05-01 00:00:00', Y - 3), 'FO', '00000001', Y - 2, 0, 0, 0, 0, 0, 0 FROM Anno
UNION ALL SELECT 4, 'Pressa idraulica usata', 'IMP', 'PROD', 0, NULL, printf('%d-02-01 00:00:00', Y - 2), 'FO', '00000002', Y - 1, 1, 1, 1, 0, 0, 0 FROM Anno
UNION ALL SELECT 5, 'Stampante 3D industriale', 'MAC', 'PROD', 0, NULL, printf('%d-09-01 00:00:00', Y - 1), 'FO', '00000001', Y - 1, 0, 0, 0, 6, Y - 1, 3 FROM Anno;
INSERT INTO MovCespiti (KMovCes, IdScheda, Esercizio, IdCausale, DataMovimento, Descrizione, Importo, ImportoC,
    DataInizioAmm, IdContoTp, IdConto, FlLibero02)
WITH Anno(Y) AS (SELECT MIN(Esercizio) + 3 FROM ProtContabili)
SELECT 1, 1, Y - 3, 'ACQ', printf('%d-02-15 00:00:00', Y - 3), 'Acquisto', 50000, 0, printf('%d-03-01 00:00:00', Y - 3), 'FO', '00000001', 0 FROM Anno
UNION ALL SELECT 2, 1, Y - 3, 'AMO', printf('%d-12-31 00:00:00', Y - 3), 'Ammortamento ordinario', 5000, 5000, NULL, '', '', 0 FROM Anno
UNION ALL SELECT 3, 1, Y - 2, 'AMO', printf('%d-12-31 00:00:00', Y - 2), 'Ammortamento ordinario', 5000, 5000, NULL, '', '', 0 FROM Anno
UNION ALL SELECT 4, 1, Y - 1, 'AMO', printf('%d-12-31 00:00:00', Y - 1), 'Ammortamento ordinario', 5000, 5000, NULL, '', '', 0 FROM Anno
UNION ALL SELECT 5, 2, Y - 3, 'ACQ', printf('%d-03-20 00:00:00', Y - 3), 'Acquisto', 30000, 0, printf('%d-04-01 00:00:00', Y - 3), 'FO', '00000002', 0 FROM Anno
UNION ALL SELECT 6, 2, Y - 3, 'AMO', printf('%d-12-31 00:00:00', Y - 3), 'Ammortamento ordinario', 7500, 7500, NULL, '', '', 0 FROM Anno
UNION ALL SELECT 7, 2, Y - 2, 'AMO', printf('%d-12-31 00:00:00', Y - 2), 'Ammortamento ordinario', 7500, 7500, NULL, '', '', 0 FROM Anno
UNION ALL SELECT 8, 2, Y - 1, 'VEN', printf('%d-06-15 00:00:00', Y - 1), 'Vendita', 30000, 0, NULL, '', '', 0 FROM Anno
UNION ALL SELECT 9, 2, Y - 1, 'FOS', printf('%d-06-15 00:00:00', Y - 1), 'Storno fondo', 15000, 15000, NULL, '', '', 0 FROM Anno
UNION ALL SELECT 10, 2, Y - 1, 'PLU', printf('%d-06-15 00:00:00', Y - 1), 'Plusvalenza', 1000, 0, NULL, '', '', 0 FROM Anno
UNION ALL SELECT 11, 3, Y - 3, 'ACQ', printf('%d-04-10 00:00:00', Y - 3), 'Acquisto', 8000, 0, printf('%d-05-01 00:00:00', Y - 3), 'FO', '00000001', 0 FROM Anno
UNION ALL SELECT 12, 3, Y - 3, 'AMO', printf('%d-12-31 00:00:00', Y - 3), 'Ammortamento ordinario', 1600, 1600, NULL, '', '', 0 FROM Anno
UNION ALL SELECT 13, 3, Y - 2, 'AMO', printf('%d-12-31 00:00:00', Y - 2), 'Ammortamento ordinario', 1600, 1600, NULL, '', '', 0 FROM Anno
UNION ALL SELECT 14, 3, Y - 1, 'DIS', printf('%d-03-31 00:00:00', Y - 1), 'Dismissione', 8000, 0, NULL, '', '', 0 FROM Anno
UNION ALL SELECT 15, 3, Y - 1, 'FOD', printf('%d-03-31 00:00:00', Y - 1), 'Storno fondo', 3200, 3200, NULL, '', '', 0 FROM Anno
UNION ALL SELECT 16, 3, Y - 1, 'MIN', printf('%d-03-31 00:00:00', Y - 1), 'Minusvalenza', 4800, 0, NULL, '', '', 0 FROM Anno
UNION ALL SELECT 17, 4, Y - 2, 'ACQ', printf('%d-01-20 00:00:00', Y - 2), 'Acquisto', 20000, 0, printf('%d-02-01 00:00:00', Y - 2), 'FO', '00000002', 0 FROM Anno
UNION ALL SELECT 18, 4, Y - 2, 'AMO', printf('%d-12-31 00:00:00', Y - 2), 'Ammortamento ordinario', 2000, 2000, NULL, '', '', 0 FROM Anno
UNION ALL SELECT 19, 4, Y - 2, 'AMA', printf('%d-12-31 00:00:00', Y - 2), 'Ammortamento anticipato', 2000, 0, NULL, '', '', 0 FROM Anno
UNION ALL SELECT 20, 4, Y - 1, 'AMO', printf('%d-12-31 00:00:00', Y - 1), 'Ammortamento ordinario', 2000, 2000, NULL, '', '', 0 FROM Anno
UNION ALL SELECT 21, 5, Y - 1, 'ACQ', printf('%d-08-25 00:00:00', Y - 1), 'Acquisto', 12000, 0, printf('%d-09-01 00:00:00', Y - 1), 'FO', '00000001', 0 FROM Anno
UNION ALL SELECT 22, 5, Y - 1, 'AMO', printf('%d-12-31 00:00:00', Y - 1), 'Ammortamento ordinario', 1200, 1200, NULL, '', '', 0 FROM Anno;
-- Each card's totals of each year are its movements posted by their causals' factors: the civil
-- amount of a purchase, sale or other movement without one is the fiscal amount.
INSERT INTO TotaliCespiti (IdScheda, Esercizio, Totale01, Totale02, Totale03, Totale04, Totale05, Totale06, Totale07, Totale08, Totale09, Totale10, Totale11, Totale12, Totale13, Totale14, Totale15, Totale16, Totale17, Totale18, Totale19, Totale20, Totale01C, Totale02C, Totale03C, Totale04C, Totale05C, Totale06C, Totale07C, Totale08C, Totale09C, Totale10C, Totale11C, Totale12C, Totale13C, Totale14C, Totale15C, Totale16C, Totale17C, Totale18C, Totale19C, Totale20C)
SELECT M.IdScheda, M.Esercizio,
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale01 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale02 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale03 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale04 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale05 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale06 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale07 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale08 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale09 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale10 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale11 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale12 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale13 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale14 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale15 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale16 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale17 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale18 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale19 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 1) THEN M.Importo * C.FlTotale20 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale01 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale02 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale03 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale04 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale05 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale06 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale07 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale08 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale09 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale10 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale11 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale12 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale13 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale14 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale15 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale16 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale17 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale18 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale19 ELSE 0 END),
    SUM(CASE WHEN C.FlTipoTotali IN (0, 2) THEN CASE WHEN C.FlClasse IN (3, 4, 5, 9) OR M.ImportoC <> 0 THEN M.ImportoC ELSE M.Importo END * C.FlTotale20 ELSE 0 END)
FROM MovCespiti M INNER JOIN CausaliCespiti C ON C.IdCausale = M.IdCausale
GROUP BY M.IdScheda, M.Esercizio;
-- The book is printed for every year before the current one.
INSERT INTO ProtCespiti (Esercizio, Progressivo, DataStampaLibro, FlStatoTrf)
SELECT Esercizio, 0, CASE WHEN Esercizio < (SELECT MIN(Esercizio) + 3 FROM ProtContabili)
    THEN printf('%d-12-31 00:00:00', Esercizio) END, 0
FROM ProtContabili WHERE Esercizio <= (SELECT MIN(Esercizio) + 3 FROM ProtContabili);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BCES', '01', 'FlTipoAmmortamento=1
IdCausAmmOrd=AMO
IdCausAmmRid=AMR
IdCausAmmAnt=AMA
IdCausFondoOrdS=FOS
IdCausFondoAntS=FAS
IdCausFondoOrdSD=FOD
IdCausFondoAntSD=FAD
IdCausPlusv=PLU
IdCausMinusv=MIN
IdCausaleRivImm=RIM
IdCausaleRivBeniOrigine=RVO
IdCausaleRivBeniIncFondo=RIF
IdCausaleRivBeniDecFondo=RDF
IdCausaleRivBeniOrigineStorno=RVOS
IdCausaleRivBeniIncFondoStorno=RIFS
IdCausaleRivBeniDecFondoStorno=RDFS');
