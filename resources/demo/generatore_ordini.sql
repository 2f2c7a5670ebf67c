-- What a generation of customer offers and orders needs: the causals' series, order types and
-- commitment, the causals the customers and the users' defaults propose, the offers' validity.
-- The lotto articles (CAV-0150, CAV-0250 with their lotti and the base lotto of SLOT 01) and the
-- variant article (LED-STR5) are the warehouse's own; the login users have their names.
UPDATE CausaliOffCli SET Serie = 1 WHERE IdCausale = 'OF';
UPDATE CausaliOrdCli SET Serie = 1, IdTipoOrdine = 'STD', FlImpegnato = 1 WHERE IdCausale = 'OC';
UPDATE CausaliOrdCli SET Serie = 1, IdTipoOrdine = 'WEB', FlImpegnato = 1 WHERE IdCausale = 'OW';
-- Sample orders: numbered with the customer orders, they keep no stock aside.
INSERT INTO CausaliOrdCli (IdCausale, DsCausale, FlTipoDocumento, Serie, IdTipoOrdine, FlImpegnato) VALUES
('OS', 'Ordine campionatura', 0, 1, 'CMP', 0);
UPDATE Clienti SET IdCausOfferta = 'OF', IdCausOrdine = 'OC' WHERE IdConto IN ('00000001', '00000003');
UPDATE Clienti SET IdCausOrdine = 'OW' WHERE IdConto = '00000006';
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'IdCausOffCli=OF' || char(13) || char(10) ||
    'IdCausOrdCli=OC' || char(13) || char(10) || 'IdMagazzino=1' WHERE Modulo = 'BBAS' AND NumConfig = '02';
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'NumDayVal=30' WHERE Modulo = 'SOFC' AND NumConfig = '01';
