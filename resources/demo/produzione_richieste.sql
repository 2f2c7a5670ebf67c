-- Production requests raised by customer orders, and what the production forms read around them:
-- a causal whose orders raise no production and one for open orders; an order of this week whose
-- rows carry production dates (one already past), a quantity detail by colour of the LED strip
-- (with a technical sheet per colour) and the Verona alternative chosen on a boiler row; an older
-- order whose requests were generated, one taken by the production order not yet planned, one by
-- the planned Verona one, and a request left by a row since deleted. Then the users and operators
-- of the units, the routing of products to units, the delivery times by zone, customer and
-- destination, a six-day production calendar, a few production-log rows, the forecast module's
-- causals, heads and protocol, and hourly operator costs in the production settings.
-- Read after the production demo and the documents.

INSERT INTO CausaliOrdCli (IdCausale, DsCausale, FlTipoDocumento, Serie, FlAperto, FlEscludiProd) VALUES
('OR', 'Ordine di sola rivendita', 0, 1, 0, 1),
('OQ', 'Ordine aperto quadro', 0, 1, 1, 0);

INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente, IdPagamento,
                            FlStato, FlSospeso, IdZonaConsegna, LivPriorita, DataPagamento)
SELECT 993001, 'OC', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 9301, datetime(date('now', 'localtime', '-2 days')),
       'CL', '00000008', 'RB', 0, 0, 'G1', 2, datetime(date('now', 'localtime', '-2 days'))
UNION ALL
SELECT 993002, 'OR', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 9302, datetime(date('now', 'localtime', '-2 days')),
       'CL', '00000001', 'RB', 0, 0, '', 0, datetime(date('now', 'localtime', '-2 days'))
UNION ALL
SELECT 993003, 'OC', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 9303, datetime(date('now', 'localtime', '-6 days')),
       'CL', '00000001', 'RB', 0, 0, '', 1, datetime(date('now', 'localtime', '-6 days'));

INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, TipoRigo, IdProdotto, Descrizione, IdClienteTp, IdCliente,
                            IdDestinazione, DataDocumento, QuantitaOrd, Prezzo, ImportoNetto, ImportoLordo, ControvaloreNN, IdIva,
                            IdMagazzino, IdUm, FattConvProd, DataConsegna, DataProduzione, IdUnitaProd, FlStato, Note01)
SELECT 993001, 1, 993011, 1, 'ZC-CAL30', 'Caldaia a condensazione Zentrova 30 kW', 'CL', '00000008', 1,
       datetime(date('now', 'localtime', '-2 days')), 3, 1890, 5670, 5670, 5670, '22', 1, 'PZ', 1,
       datetime(date('now', 'localtime', '+14 days')), datetime(date('now', 'localtime', '+10 days')), 'UP1', 0, NULL
UNION ALL
SELECT 993001, 2, 993012, 1, 'ZC-CAL30', 'Caldaia a condensazione Zentrova 30 kW - assemblata a Verona', 'CL', '00000008', 1,
       datetime(date('now', 'localtime', '-2 days')), 2, 1890, 3780, 3780, 3780, '22', 1, 'PZ', 1,
       datetime(date('now', 'localtime', '+4 days')), datetime(date('now', 'localtime', '-3 days')), 'UP2', 0,
       'Consegna urgente in cantiere'
UNION ALL
SELECT 993001, 3, 993013, 1, 'LED-STR5', 'Striscia LED 5 m', 'CL', '00000008', 1,
       datetime(date('now', 'localtime', '-2 days')), 10, 23.85, 238.5, 238.5, 238.5, '22', 1, 'PZ', 1,
       datetime(date('now', 'localtime', '+10 days')), datetime(date('now', 'localtime', '+7 days')), 'UP1', 0, NULL
UNION ALL
SELECT 993001, 4, 993014, 1, 'CAV-0150', 'Cavo unipolare 1,5 mmq (matassa 100 m)', 'CL', '00000008', 1,
       datetime(date('now', 'localtime', '-2 days')), 5, 38.5, 192.5, 192.5, 192.5, '22', 1, 'PZ', 1,
       datetime(date('now', 'localtime', '+10 days')), datetime(date('now', 'localtime', '+7 days')), '', 0, NULL
UNION ALL
SELECT 993002, 1, 993021, 1, 'ZC-CAL30', 'Caldaia a condensazione Zentrova 30 kW', 'CL', '00000001', 0,
       datetime(date('now', 'localtime', '-2 days')), 1, 1890, 1890, 1890, 1890, '22', 1, 'PZ', 1,
       datetime(date('now', 'localtime', '+20 days')), datetime(date('now', 'localtime', '+15 days')), 'UP1', 0, NULL
UNION ALL
SELECT 993003, 1, 993031, 1, 'ZC-CAL30', 'Caldaia a condensazione Zentrova 30 kW', 'CL', '00000001', 0,
       datetime(date('now', 'localtime', '-6 days')), 4, 1890, 7560, 7560, 7560, '22', 1, 'PZ', 1,
       datetime(date('now', 'localtime', '+45 days')), datetime(date('now', 'localtime', '+40 days')), 'UP1', 0, NULL
UNION ALL
SELECT 993003, 2, 993032, 1, 'ZC-CAL30', 'Caldaia a condensazione Zentrova 30 kW - assemblata a Verona', 'CL', '00000001', 0,
       datetime(date('now', 'localtime', '-6 days')), 5, 1890, 9450, 9450, 9450, '22', 1, 'PZ', 1,
       datetime(date('now', 'localtime', '+30 days')), datetime(date('now', 'localtime', '+25 days')), 'UP2', 0, NULL;

-- The strip's ten pieces by colour, each colour with its own sheet; the Verona assembly chosen on
-- the urgent boiler row.
INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante, Quantita) VALUES
(993001, 2, 993001, 993013, 'ROSSO', 6),
(993002, 2, 993001, 993013, 'BLU', 4);
INSERT INTO PRDOrdiniAlt (KOrdineT, KOrdineR, IdProdotto, IdVariante, IdAlternativa) VALUES
(993001, 993012, 'ZC-CAL30', '', 2),
(993003, 993032, 'ZC-CAL30', '', 2);
INSERT INTO PRDSchedaTecnicaT (KSchedaTecT, DsScheda, IdCiclo, IdScheda, IndiceRevisione, Descrizione) VALUES
(993001, 'Striscia LED 5 m rossa', '00000008', 'SK-LEDSTR-R', 1, 'Cablaggio della striscia rossa'),
(993002, 'Striscia LED 5 m blu', '00000008', 'SK-LEDSTR-B', 1, 'Cablaggio della striscia blu');
INSERT INTO PRDArticoliSchedeT (KSchedaTecT, IdProdotto, IdVariante, IdAlternativa, IdCostoProd, DataInizio, DataFine,
                                FlAltPref, KArtSktT) VALUES
(993001, 'LED-STR5', 'ROSSO', 1, '', date('now', 'localtime', 'start of year', '-1 years') || ' 00:00:00',
 '2099-12-31 00:00:00', 1, 993001),
(993002, 'LED-STR5', 'BLU', 1, '', date('now', 'localtime', 'start of year', '-1 years') || ' 00:00:00',
 '2099-12-31 00:00:00', 1, 993002);

-- The older order's requests: the boiler taken by the production order not yet planned, the Verona
-- one by the planned order of Verona; a request whose order row was deleted afterwards.
INSERT INTO PRDRichieste (KPRDRichiesta, KODP, DataDocumento, IdProdotto, IdVariante, IdMagazzino, Quantita, IdUm,
                          FattConvProd, IdAlternativa, KOrdiniCliR, KDettQta, LivPriorita, DataRichiesta, FlOrigine,
                          DataConsegnaOrd, IdUnitaProd, FlOrdineAperto)
SELECT 993101, 989001, datetime(date('now', 'localtime', '-6 days')), 'ZC-CAL30', '', 1, 4, 'PZ', 1, 1, 993031, 0, 1,
       datetime(date('now', 'localtime', '+40 days')), 1, datetime(date('now', 'localtime', '+45 days')), 'UP1', 0
UNION ALL
SELECT 993102, 989002, datetime(date('now', 'localtime', '-6 days')), 'ZC-CAL30', '', 1, 5, 'PZ', 1, 2, 993032, 0, 1,
       datetime(date('now', 'localtime', '+25 days')), 1, datetime(date('now', 'localtime', '+30 days')), 'UP2', 0
UNION ALL
SELECT 993103, 0, datetime(date('now', 'localtime', '-6 days')), 'ZC-CAL30', '', 1, 1, 'PZ', 1, 1, 993039, 0, 1,
       datetime(date('now', 'localtime', '+40 days')), 1, datetime(date('now', 'localtime', '+45 days')), 'UP1', 0;

-- Demo user 1 works on the head office's unit, user 2 on both; the unit operators by number.
INSERT INTO PRDUnitaProdUtenti (IdUtente, IdUnitaProd) VALUES (1, 'UP1'), (2, 'UP1'), (2, 'UP2');
INSERT OR IGNORE INTO PRDUnitaProdOperatori (IdOperatore, IdUnitaProd) VALUES (1, 'UP1'), (2, 'UP1'), (2, 'UP2'), (3, 'UP2');

-- Routing: the 30 kW boiler to the head office wherever it is stocked, the regulation products of the
-- head office's warehouse there too, whatever Verona's semi-finished warehouse holds to Verona.
INSERT INTO PRDUnitaProdAss (KUnitaProdAss, IdUnitaProd, IdMagazzino, IdCategoria, IdProdotto) VALUES
(993001, 'UP1', 0, '', 'ZC-CAL30'),
(993002, 'UP1', 1, 'REG', ''),
(993003, 'UP2', 81, '', '');

-- Delivery times: the Monday round two working days, the Thursday round four; the Faenza depot of
-- customer 00000008 five, his head office three.
INSERT INTO PRDTempiConsegna (IdZonaConsegna, IdContoTp, IdConto, IdDestinazione, NumGiorni, FlUtilizzo) VALUES
('G1', '', '', 0, 2, 0),
('G2', '', '', 0, 4, 0),
('', 'CL', '00000008', 1, 5, 0),
('', 'CL', '00000008', 0, 3, 0);

-- Six working days: the day shift with Saturday morning.
CREATE TEMP TABLE CalendarioSeiGiorni AS SELECT * FROM PRDCalendari WHERE IdCalendario = 'STD';
UPDATE CalendarioSeiGiorni SET IdCalendario = 'SEIGG', DsCalendario = 'Turno giornaliero con sabato mattina',
    OreNumeroSab = 4, MinNumeroSab = 0, OraInizioSab = 8.0;
INSERT INTO PRDCalendari SELECT * FROM CalendarioSeiGiorni;
DROP TABLE CalendarioSeiGiorni;

-- What the production forms logged.
INSERT INTO PRDLogOperazioni (KLog, Data, Ora, PDL, IdOperatore, Evento, Testo) VALUES
(993001, date('now', 'localtime', '-3 days') || ' 00:00:00', 9.15, 'UFFICIO-PROD', 1, 'Modifica ordine di produzione',
 'Campo: Quantita - Valore precedente: 3 - Nuovo valore: 4' || char(13) || char(10)),
(993002, date('now', 'localtime', '-1 days') || ' 00:00:00', 16.4, 'REPARTO-MONT', 2, 'Inserimento evento',
 'Campo: KODL - Valore: 989105' || char(13) || char(10) || 'Campo: IdRisorsa - Valore: BANCO-1' || char(13) || char(10));

-- The forecast module: its causals with the fields its lookup reads, two forecasts and their
-- protocol.
ALTER TABLE CausaliPrevProd ADD COLUMN DsCausaleEstesa VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE CausaliPrevProd ADD COLUMN Note TEXT;
ALTER TABLE CausaliPrevProd ADD COLUMN FlImpegnato SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE CausaliPrevProd ADD COLUMN FlStatoTrf SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE CausaliPrevProd ADD COLUMN kPostIN INTEGER NOT NULL DEFAULT 0;
ALTER TABLE CausaliPrevProd ADD COLUMN kTrasferimento INTEGER NOT NULL DEFAULT 0;
UPDATE CausaliPrevProd SET DsCausaleEstesa = 'Preventivo di produzione su richiesta del cliente' WHERE IdCausale = 'PP';
INSERT INTO CausaliPrevProd (IdCausale, DsCausale, Serie, FlUtilizzo, DsCausaleEstesa, Note, FlImpegnato) VALUES
('PM', 'Previsione mensile', 1, 0, 'Previsione di produzione del mese', 'Impegna i componenti delle caldaie', 1);
INSERT INTO PrevProduzTeste (KPrevT, IdCausale, Anno, Serie, Numero, DataDocumento, IdUnitaProd, Descrizione) VALUES
(993001, 'PM', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 1, date('now', 'localtime', 'start of month') || ' 00:00:00',
 'UP1', 'Caldaie del mese'),
(993002, 'PM', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 2, date('now', 'localtime', '-1 days') || ' 00:00:00',
 'UP2', 'Assemblaggi di Verona');
INSERT INTO ProtPrevProd (Anno, Serie, Progressivo) VALUES (CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 2);

-- The alternative chosen on an order row goes on to its request.
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'FlAltDaOrdine=1'
WHERE Modulo = 'SPRB' AND NumConfig = '02';

-- Operators' time priced by the hourly bands.
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'FlCostoOpOrario=1'
WHERE Modulo = 'SPRB' AND NumConfig = '01';

-- The counters past the keys written here.
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'PRDRichieste', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'PRDRichieste'), 0), IFNULL(MAX(KPRDRichiesta), 0))
FROM PRDRichieste;
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'PRDLogOperazioni', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'PRDLogOperazioni'), 0), IFNULL(MAX(KLog), 0))
FROM PRDLogOperazioni;
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'PRDUnitaProdAss', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'PRDUnitaProdAss'), 0),
                              IFNULL(MAX(KUnitaProdAss), 0))
FROM PRDUnitaProdAss;
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'PrevProduzTeste', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'PrevProduzTeste'), 0), IFNULL(MAX(KPrevT), 0))
FROM PrevProduzTeste;
