-- The projects module's demo: the valuation detail kept, the project groups and states, this
-- year's numbering, the operators (one no longer in use), two more closed projects of the first
-- customer (closed last month with its end date, closed without one) and one of the customer
-- of the newest activity, which names it; every project gets its counter and a group.
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'FlGesDetValori=1'
    WHERE Modulo = 'SCOM' AND NumConfig = '01';

INSERT INTO GruppiProgetti (IdGruppoProgetto, DsGruppoProgetto, FlUtilizzo) VALUES
('IMP', 'Impianti elettrici', 0), ('MAN', 'Manutenzioni', 0), ('INT', 'Lavori interni', 0);

INSERT INTO StatiProgetto (FlStato, DsStato) VALUES (0, 'Aperto'), (1, 'Chiuso'), (2, 'Sospeso');

INSERT INTO TipiOperatore (IdTipoOperatore, DsTipoOperatore) VALUES ('TEC', 'Tecnico'), ('APP', 'Apprendista');

INSERT INTO Operatori (IdOperatore, DsOperatore, IdTipoOperatore, CostoOrario, FlUtilizzo) VALUES
('OP01', 'Marco Riva', 'TEC', 32.50, 0),
('OP02', 'Elena Sartori', 'TEC', 30.00, 0),
('OP03', 'Luca Ferri', 'APP', 18.00, 0),
('OP09', 'Bruno Galli (cessato)', 'TEC', 28.00, 1);

INSERT INTO Progetti (IdProgetto, DsProgetto, IdClienteTP, IdCliente, FlStato, DataInizio, DataFine) VALUES
('PRJ-QUADRI', 'Manutenzione quadri elettrici', 'CL', '00000001', 1,
 date('now', 'localtime', 'start of month', '-3 months') || ' 00:00:00',
 date('now', 'localtime', 'start of month', '-1 day') || ' 00:00:00'),
('PRJ-CABINA', 'Cabina di trasformazione', 'CL', '00000001', 1,
 date('now', 'localtime', 'start of year', '-1 year') || ' 00:00:00', NULL);
INSERT INTO Progetti (IdProgetto, DsProgetto, IdClienteTP, IdCliente, FlStato, DataInizio, DataFine)
SELECT 'PRJ-ASSIST', 'Assistenza impianti', 'CL', IdConto, 0,
       date('now', 'localtime', 'start of year') || ' 00:00:00', NULL
FROM (SELECT IdConto FROM xcom_Movimenti WHERE IdContoTp = 'CL' ORDER BY KMovimenti DESC LIMIT 1);
-- The newest customer activity, the one the activity editor opens on, names it.
UPDATE xcom_Movimenti SET IdProgetto = 'PRJ-ASSIST'
    WHERE KMovimenti = (SELECT MAX(KMovimenti) FROM xcom_Movimenti WHERE IdContoTp = 'CL');

UPDATE Progetti SET KProgetto = (SELECT COUNT(*) FROM Progetti P WHERE P.IdProgetto <= Progetti.IdProgetto),
    IdGruppoProgetto = CASE WHEN IdCliente = '' THEN 'INT' WHEN IdProgetto IN ('PRJ-QUADRI', 'PRJ-ASSIST') THEN 'MAN'
                    ELSE 'IMP' END;

INSERT INTO ProtProgetti (Anno, ProgProgetto)
VALUES (CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), (SELECT COUNT(*) FROM Progetti));
