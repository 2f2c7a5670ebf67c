-- The sales force: agent A01 (Rizzi Stefano) works with device D01 and van FG123AB, whose load is
-- warehouse 61; returns of waste goods go to warehouse 62. Van sales take from the head office (1),
-- orders from the Verona branch (2). Customers made on the device become new customers numbered by
-- the company's counter; a device customer that matches an existing one becomes a new destination
-- of it. Loaded after the accounts, the warehouses and the documents.

INSERT INTO Agenti (IdAgente, DsAgente, FlTipoAgente) VALUES ('A01', 'Rizzi Stefano', 1);

INSERT INTO Magazzini (IdMagazzino, DsMagazzino) VALUES
    (61, 'Automezzo FG123AB (agente Rizzi)'),
    (62, 'Resi e scarti forza vendite');

INSERT INTO FVAutomezzi (IdAutomezzo, DsAutomezzo, IdMagazzino) VALUES
    ('FG123AB', 'Fiat Ducato FG123AB', 61);
INSERT INTO FVAgenti (IdAgente, IdAutomezzo, IdContoIncassi, IdCausaleRegInc) VALUES
    ('A01', 'FG123AB', '01010001', 'INC');
-- The agent's documents: delivery notes, invoices, orders and offers.
INSERT INTO FVAgentiCausali (IdAgente, FlTipoDocumento, IdCausale) VALUES
    ('A01', 0, 'DT'), ('A01', 1, 'FV'), ('A01', 2, 'OC'), ('A01', 4, 'OF');
INSERT INTO FVDispositivi (IdDispositivo, DsDispositivo, IdAgente, PrefissoNuoviClienti) VALUES
    ('D01', 'Palmare agente Rizzi', 'A01', 'D01');

INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES
    ('SFVB', '01', 'FlIncassiDdt=1
FlVariaPrezzi=1
FlCreaDestinazione=1
IdTipoTrasporto=1
FlDocAbituale=0
IdCausaleDDT=DT
IdCausaleFAT=FV
IdCausaleRegInc=INC
IdDivisa=EUR
MaxAbbuono=0,5'),
    ('SFVT', '01', 'FlUsaNumDoc=1
FlImportaNoteFAT=1
IdMagazzino=1
IdMagazzinoScarti=62'),
    ('SFVR', '01', 'FlUsaNumDoc=1
IdMagazzino=2');

-- A German wine customer of the agent, already in the registry.
INSERT INTO Clienti (IdContoTp, IdConto, RagioneSociale, DatiAggiuntivi, Indirizzo, IdCap, Localita, IdNazione, IdIso,
                     PartitaIVA, Telefono1, EMail, IdLingua, IdPagamento, IdDivisa, IdAgente1, IdMastro, FlTipoConto)
VALUES ('CL', '00003001', 'Weingut Müller GmbH', '', 'Hauptstraße 12', '55116', 'Mainz', 'DE', 'DE', 'DE811569869',
        '+49 6131 228410', 'info@weingut-mueller.demo.de', 3, 'RB', 'EUR', 'A01', '0200', 1);
UPDATE Contatori SET Contatore = 3001 WHERE Tabella = 'Clienti_CP' AND Contatore < 3001;

-- What device D01 staged and the import has not taken yet: a new bar (its device code free), a
-- shop whose device code is already a customer's, Delta Consulenze's Padua office (by VAT number,
-- no country given), the German winery (by name: a foreign VAT number identifies nobody) and
-- Marini Bruno's workshop (by tax code).
INSERT INTO FVTMPClienti (IdDispositivo, IdContoTp, IdConto, IdDestinazione, RagioneSociale, DatiAggiuntivi, Indirizzo, IdCap,
                          Localita, IdProvincia, IdNazione, IdIso, PartitaIVA, CodiceFiscale, Telefono1, EMail, Referente,
                          IdPagamento, FlTipoDocumento, IdCausale, FlVariaPrezzi, OraVisita01Da, OraVisita01A, FlChiusura, IdUG)
VALUES
    ('D01', 'CL', 'D0100001', 0, 'Bar Pasticceria Al Duomo', 'di Sartori Elena', 'Piazza Duomo, 4', '37121', 'Verona', 'VR',
     'IT', 'IT', '04417780231', 'SRTLNE75C41L781K', '045 8012233', 'alduomo@mail.demo.it', 'Elena Sartori', 'RD', 0, 'DT', 1,
     700, 1130, '0000001', '6f1c2a40-0d01-4c11-9a01-000000000001'),
    ('D01', 'CL', '00000010', 0, 'Alimentari Ferri', 'di Ferri Luca', 'Via Mazzini, 18', '37045', 'Legnago', 'VR', 'IT', 'IT',
     '04588120236', 'FRRLCU80A12E512T', '0442 601122', 'ferri.alimentari@mail.demo.it', 'Luca Ferri', '', 0, 'DT', 0, 800, 1230,
     '0000010', '6f1c2a40-0d01-4c11-9a01-000000000002'),
    ('D01', 'CL', 'D0100003', 0, 'Delta Consulenze S.r.l.', 'Ufficio di Padova', 'Via Venezia, 59', '35131', 'Padova', 'PD',
     'IT', '', '10024880154', '', '049 7623310', 'padova@deltaconsulenze.demo.it', 'Ufficio acquisti', '', 1, 'FV', 0, 900,
     1200, '0000011', '6f1c2a40-0d01-4c11-9a01-000000000003'),
    ('D01', 'CL', 'D0100004', 0, 'Weingut Müller GmbH', '', 'Hauptstraße 12', '55116', 'Mainz', '', 'DE', 'DE', 'DE811569869',
     '', '+49 6131 228410', 'lager@weingut-mueller.demo.de', 'Herr Müller', '', 1, 'FV', 0, 0, 0, '', '6f1c2a40-0d01-4c11-9a01-000000000004'),
    ('D01', 'CL', 'D0100005', 0, 'Marini Bruno', 'Officina', 'Via Emilia Parmense, 112', '29122', 'Piacenza', 'PC', 'IT', 'IT',
     '', 'MRNBRN66D28L736Q', '0523 591177', '', 'Bruno Marini', '', 0, 'DT', 0, 1400, 1800, '0000011',
     '6f1c2a40-0d01-4c11-9a01-000000000005');
