-- What the document rows' prices and codes read: Caseificio D'Angelo's three codes of the office
-- chair (the code it has always used, the black one with armrests, an old code out of use); the
-- minimum price list, by the piece and by the box of twelve; reverse charge on Sud Costruzioni, on
-- the installation service and on the cable scraps; the French rate kept for the OSS regime.
INSERT INTO ArticoliCliFor (IdContoTp, IdConto, IdProdotto, DsCodProdotto, DsProdottoCF, TipoCodice, FlUtilizzo, IdUmProdotto) VALUES
('CL', '00000001', 'ART001', 'DA-1001/N', 'Sedia ufficio nera, con braccioli', 0, 0, 'PZ'),
('CL', '00000001', 'ART001', 'DA-0990', 'Sedia ufficio, vecchio codice', 0, 1, 'PZ');

INSERT OR IGNORE INTO TipiListino VALUES ('LM', 'Listino prezzi minimi', 'V', 0);
INSERT INTO Listini (KListino, IdListino, DsListino, IdDivisa, IdListinoRif, IdDivisaRif, IdConto, FlOrigine,
    FlCompresoIVA, FlCopiaSconti) VALUES
(9701, 'LM', 'Listino prezzi minimi', 'EUR', '', '', '', 0, 0, 0);
INSERT INTO ListiniD (KListino, IdProdotto, IdUm, DataInizio, DataFine, Prezzo, Sconto1) VALUES
(9701, 'ART001', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 11.5, 0),
(9701, 'ART001', 'CF', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 132, 0),
(9701, 'ART002', 'PZ', '2025-01-01 00:00:00', '2100-12-31 00:00:00', 42, 0);
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'IdListinoMinimo=LM'
WHERE Modulo = 'SBAS' AND NumConfig = '03';
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) SELECT 'SBAS', '03', 'IdListinoMinimo=LM'
WHERE NOT EXISTS (SELECT 1 FROM Configurazioni WHERE Modulo = 'SBAS' AND NumConfig = '03');

-- Reverse charge: installation in buildings (art. 17 c.6 a-ter) and scrap metals (art. 74 c.7).
INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota, FlLiquidazione) VALUES
('N6', 'Non imponibile inversione contabile art. 17 c.6', 0, 1),
('R22', 'Inversione contabile acquisti 22%', 22, 1);
UPDATE Clienti SET FlIvaRC = 1 WHERE IdConto = '00000008';
UPDATE Articoli SET FlIvaRC = 1, IdIvaRCAcq = 'R22', IdIvaRCVen = 'N6' WHERE IdProdotto IN ('SRV-POSA', 'ZD-SFRIDO');
UPDATE AliquoteIVA SET FlRiservatoOSS = 1 WHERE IdIva = 'FR';
