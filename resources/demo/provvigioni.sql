-- Agents' commissions in the demo: where the customers are (zone and activity, in the chart of
-- accounts too), the agents' ranked criteria, default percentages, discount flags and an end date,
-- the commission table by nation, zone, category and product, a contract with quantity bands, the
-- allocation of agents to customers and products, an area-manager chain and commissions by row.
UPDATE Clienti SET IdZona = 'NO' WHERE IdProvincia IN ('MI', 'MB', 'CO', 'LC', 'VA', 'BG', 'BS', 'PV', 'TO', 'CN', 'GE', 'SV');
UPDATE Clienti SET IdZona = 'NE' WHERE IdProvincia IN ('VE', 'VR', 'PD', 'VI', 'TV', 'RO', 'TS', 'UD', 'BO', 'MO', 'RE',
                                                       'PR', 'PC', 'FE', 'RA');
UPDATE Clienti SET IdZona = 'CE' WHERE IdProvincia IN ('FI', 'PO', 'PI', 'LI', 'SI', 'AR', 'PG', 'AN', 'RM', 'LT', 'VT');
UPDATE Clienti SET IdZona = 'SU' WHERE IdZona = '' AND IdNazione = 'IT' AND IdProvincia <> '';
UPDATE Clienti SET IdAttivita = CASE WHEN CAST(IdConto AS INTEGER) % 2 = 0 THEN 'ING' ELSE 'IND' END WHERE FlPrivato = 0;
UPDATE PianoConti SET
    IdNazione = (SELECT C.IdNazione FROM Clienti C WHERE C.IdContoTp = PianoConti.IdContoTp AND C.IdConto = PianoConti.IdConto),
    IdZona = (SELECT C.IdZona FROM Clienti C WHERE C.IdContoTp = PianoConti.IdContoTp AND C.IdConto = PianoConti.IdConto),
    IdAttivita = (SELECT C.IdAttivita FROM Clienti C WHERE C.IdContoTp = PianoConti.IdContoTp AND C.IdConto = PianoConti.IdConto)
WHERE IdContoTp = 'CL' AND EXISTS (SELECT 1 FROM Clienti C WHERE C.IdContoTp = PianoConti.IdContoTp AND C.IdConto = PianoConti.IdConto);
UPDATE PianoConti SET
    IdNazione = (SELECT F.IdNazione FROM Fornitori F WHERE F.IdContoTp = PianoConti.IdContoTp AND F.IdConto = PianoConti.IdConto)
WHERE IdContoTp = 'FO' AND EXISTS (SELECT 1 FROM Fornitori F WHERE F.IdContoTp = PianoConti.IdContoTp AND F.IdConto = PianoConti.IdConto);

-- Colombo by zone, category and product; Ferrero by nation and product; Zanon by category and row
-- discount; the others with their default only.
UPDATE Agenti SET LivZona = 1, LivCategoria = 2, LivProdotto = 3, PercProvvigione = 3, FlScontiRigo = 1 WHERE IdAgente = '001';
UPDATE Agenti SET LivNazione = 1, LivProdotto = 2, PercProvvigione = 2.5, FlScontoPag = 1 WHERE IdAgente = '002';
UPDATE Agenti SET LivCategoria = 1, LivSconto = 2, PercProvvigione = 4, FlScontiTesta = 1, FlScontiRigo = 1
WHERE IdAgente = '003';
UPDATE Agenti SET PercProvvigione = 3 WHERE IdAgente IN ('004', '005', '006', '007');
-- An agent of the South with two levels of area managers above, and an agent who has left.
INSERT INTO Agenti (IdAgente, DsAgente, FlTipoAgente, LivZona, PercProvvigione) VALUES
('021', 'Sartori Elena', 1, 1, 5),
('022', 'Marchetti Luca (capoarea Centro Sud)', 2, 0, 0),
('023', 'Direzione vendite Italia', 2, 0, 0);
INSERT INTO Agenti (IdAgente, DsAgente, FlTipoAgente, PercProvvigione, DataTermine, FlUtilizzo) VALUES
('024', 'Rossetti Carlo (cessato)', 1, 3, '2024-12-31 00:00:00', 1);
INSERT INTO PercCapoArea (IdAgente, IdAgenteC, DataInizio, DataFine, PercImponibile, PercProvvigione) VALUES
('021', '022', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 50, 2),
('022', '023', '2020-01-01 00:00:00', '2099-12-31 00:00:00', 50, 1);

INSERT INTO PercProvvigioni (IdAgente, Fascia, DataInizioVal, IdNazione, IdZona, IdCategoriaP, IdProdotto, ScontoMin,
                             ScontoMax, PercProvvigione) VALUES
-- By zone, then category and product within it.
('001', 1, '2020-01-01 00:00:00', '', 'NO', '', '', 0, 0, 3.5),
('001', 1, '2020-01-01 00:00:00', '', 'NO', 'ARR', '', 0, 0, 4),
('001', 1, '2024-01-01 00:00:00', '', 'NO', 'ARR', 'ART001', 0, 0, 4.5),
('001', 1, '2020-01-01 00:00:00', '', 'NE', '', '', 0, 0, 3.2),
('001', 1, '2020-01-01 00:00:00', '', '', 'ELE', '', 0, 0, 2),
-- By nation and product.
('002', 1, '2020-01-01 00:00:00', 'IT', '', '', '', 0, 0, 4),
('002', 1, '2020-01-01 00:00:00', 'DE', '', '', '', 0, 0, 5),
('002', 1, '2020-01-01 00:00:00', 'IT', '', '', 'ZC-CAL24', 0, 0, 6),
-- By category and the row's discount.
('003', 1, '2020-01-01 00:00:00', '', '', 'ARR', '', 0, 10, 5),
('003', 1, '2020-01-01 00:00:00', '', '', 'ARR', '', 10.01, 100, 3),
('003', 1, '2020-01-01 00:00:00', '', '', 'ELE', '', 0, 100, 2),
-- By zone for the South's agent.
('021', 1, '2020-01-01 00:00:00', '', 'SU', '', '', 0, 0, 5.5),
-- Every agent as second agent: one percent.
('', 2, '2020-01-01 00:00:00', '', '', '', '', 0, 0, 1);

-- Commissions by quantity on the thermostat for Sud Costruzioni, at its list price.
INSERT INTO ContrattiT VALUES (3, 'P2025-01', 'Provvigioni a quantità termostati', 'EUR', '2025-01-01 00:00:00',
'2100-12-31 00:00:00', 1);
INSERT INTO ContrattiD (KContrattoD, KContrattoT, IdProdotto, IdCategoriaP, DataInizio, DataFine, Prezzo, Provvigione) VALUES
(4, 3, 'ZC-TERM01', '', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 39.5, 0);
INSERT INTO ContrattiQ (KContrattoD, QuantitaMin, Quantita, Prezzo, Provvigione) VALUES
(4, 1, 49, 39.5, 6), (4, 50, 199, 39.5, 5), (4, 200, 99999, 39.5, 4);
INSERT INTO ContrattiR (KContrattoT, IdContoTp, IdConto) VALUES (3, 'CL', '00000008');

-- Which agent a customer's product goes to: the most specific row, the latest among equals.
INSERT INTO AgentiAttrib (IdAttivita, IdNazione, IdZona, IdCategoriaP, IdProdotto, Fascia, DataInizioVal, IdAgente) VALUES
('', '', '', '', '', 1, '2020-01-01 00:00:00', '008'),
('', 'IT', 'NO', '', '', 1, '2020-01-01 00:00:00', '001'),
('', 'IT', 'NE', '', '', 1, '2020-01-01 00:00:00', '003'),
('', 'IT', 'SU', '', '', 1, '2020-01-01 00:00:00', '021'),
('ING', 'IT', '', 'ELE', '', 1, '2024-01-01 00:00:00', '002'),
('', '', '', '', '', 2, '2020-01-01 00:00:00', '024');

-- Commissions by row are the company's setting before the documents' totals are computed
-- (casi_totali.sql).
