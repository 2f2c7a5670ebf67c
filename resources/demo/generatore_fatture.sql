-- What a generation of delivery notes and invoices reads on the demo company (nothing is generated
-- when the demo is made): the causals' series, stock movements and transport, the customers' and the
-- processor's causals, the marks printed for the customers, the warehouses each causal ships from and
-- the processor's own warehouse.

-- Delivery notes: the ordinary note ships from the main warehouse, the transport starting with the
-- note; the note for processing sends the goods to Officine Meccaniche Amato, moving them from our
-- warehouse to theirs (the transfer causal and its counterpart), neither priced nor invoiced.
UPDATE CausaliBolleCli SET FlDataPartenza = 1, IdMagSpedizione = 1 WHERE IdCausale = 'DT';
INSERT INTO CausaliBolleCli (IdCausale, DsCausale, FlTipoDocumento, FlGeneraFattura, IdCausaleMaga, Serie, IdMagSpedizione,
    FlTrasferimento, FlLavorazione, FlDataPartenza, FlGesPrezzo, TipoAnagrafica) VALUES
    ('DL', 'DDT conto lavorazione', 0, 0, 'TU', 3, 1, 1, 1, 1, 0, 1);
INSERT OR IGNORE INTO ProtDocumenti (FlTipoDocumento, Anno, Serie, DsSerie)
    SELECT 0, CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) - A.N, 3, 'Conto lavorazione'
    FROM (SELECT 0 AS N UNION ALL SELECT 1 UNION ALL SELECT 2) A;
INSERT INTO Magazzini (IdMagazzino, DsMagazzino, FlUbicazioni, FlTipoMagazzino, IdFornitore) VALUES
    (5, 'Deposito c/o Officine Meccaniche Amato', 0, 0, '00000019');
UPDATE Fornitori SET IdCausBolla = 'DL' WHERE IdConto = '00000019';

-- Invoices leave from the main warehouse too, on the sales register of series 1.
UPDATE CausaliFattCli SET IdMagSpedizione = 1, FlTipoRegistro = 1, FlRicFiscale = 0 WHERE IdCausale = 'FV';

-- The warehouses the causals ship from: notes from the main one or the Verona branch, invoices from
-- the main one, processing only from the main one.
INSERT INTO MagSpedizione (FlTipoDoc, IdCausale, IdMagazzino) VALUES
    (0, 'DT', 1), (0, 'DT', 2), (0, 'DL', 1), (1, 'FV', 1);

-- The first customers note and invoice with the ordinary causals.
UPDATE Clienti SET IdCausBolla = 'DT', IdCausFattura = 'FV'
WHERE IdConto IN ('00000001', '00000002', '00000003', '00000008', '00000023', '00000028');

-- The marks on the goods of a few customers, for their main seat and a delivery destination.
INSERT INTO Marche (IdCliente, IdDestinazione, Marca1, Marca2, MarcheEstese) VALUES
    ('00000001', 0, 'D''ANGELO', 'TRAPANI', 'Caseificio D''Angelo - Via Carducci, 208 - Trapani'),
    ('00000008', 0, 'SUD COSTRUZIONI', 'SEDE', ''),
    ('00000008', 1, 'SUD COSTRUZIONI', 'FAENZA', 'Deposito di Faenza - Via Kennedy, 48'),
    ('00000023', 0, 'CONSORZIO BONIFICA', 'GROSSETO', '');

-- The generated heads take their keys from the counters: past the demo's own notes and invoices.
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'BolleCliTeste', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'BolleCliTeste'), 0), IFNULL(MAX(KBolleCliT), 0))
FROM BolleCliTeste;
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'FattureCliTeste', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'FattureCliTeste'), 0), IFNULL(MAX(KFattCliT), 0))
FROM FattureCliTeste;
