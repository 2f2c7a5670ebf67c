-- What a generation of customer offers and orders needs: the order causals' types and commitment
-- (their series, and the offers' one, are the numbering's own), the causals the customers and the
-- users' defaults propose, the user's warehouse, the offers' validity.
-- The lotto articles (CAV-0150, CAV-0250 with their lotti and the base lotto of SLOT 01) and the
-- variant article (LED-STR5) are the warehouse's own; the login users have their names.
UPDATE CausaliOrdCli SET IdTipoOrdine = 'STD', FlImpegnato = 1 WHERE IdCausale = 'OC';
UPDATE CausaliOrdCli SET IdTipoOrdine = 'WEB', FlImpegnato = 1 WHERE IdCausale = 'OW';
UPDATE Clienti SET IdCausOfferta = 'OF', IdCausOrdine = 'OC' WHERE IdConto IN ('00000001', '00000003');
UPDATE Clienti SET IdCausOrdine = 'OW' WHERE IdConto = '00000006';
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'IdCausOffCli=OF' || char(13) || char(10) ||
    'IdCausOrdCli=OC' || char(13) || char(10) || 'IdMagazzino=1' WHERE Modulo = 'BBAS' AND NumConfig = '02';
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'NumDayVal=30' WHERE Modulo = 'SOFC' AND NumConfig = '01';

-- The generated offers and orders take their keys from the counters: past the demo's own.
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'OfferteCliTeste', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'OfferteCliTeste'), 0), IFNULL(MAX(KOfferteCliT), 0))
FROM OfferteCliTeste;
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'OrdiniCliTeste', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'OrdiniCliTeste'), 0), IFNULL(MAX(KOrdiniCliT), 0))
FROM OrdiniCliTeste;
