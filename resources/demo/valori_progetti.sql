-- The valuation of the demo's projects: new projects numbered by year, the document chain of the
-- first customer carried on project PRJ-CABINA (offer with a row split in two quantity details,
-- orders open and fulfilled, delivery notes, the invoice and the customer's first credit note,
-- supplier orders and invoices, one with a competence end), labour movements (one
-- invoiced by a supplier), manual project movements of each kind, the products of labour,
-- processing and miscellaneous costs, the line types whose amount counts, the segments of the
-- project code of an order causal. ValoriProgetti stays empty: a valuation fills it.
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'FlNumProgetto=1'
    WHERE Modulo = 'SCOM' AND NumConfig = '01';

INSERT INTO Articoli (IdProdotto, DsProdotto, DsProdotto1, IdUm1, FlTipoCarico, CostoStandard, DataCreazione) VALUES
('ORE-TEC', 'Ore di tecnico', 'Manodopera', 'H.', 11, 32, date('now', 'localtime', 'start of year') || ' 00:00:00'),
('LAV-EST', 'Lavorazione esterna quadri', 'Lavorazione', 'NR', 12, 90, date('now', 'localtime', 'start of year') || ' 00:00:00'),
('TRASFERTA', 'Trasferta e vitto', 'Varie', 'NR', 13, 45, date('now', 'localtime', 'start of year') || ' 00:00:00');

INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlClasseRigo, FlProdotto, FlQuantita, FlEscludiImporto) VALUES
(4, 1, 0, 1, 1, 0), (4, 2, 2, 0, 0, 1);
UPDATE TipiRigoCfg SET FlEscludiImporto = 1 WHERE FlTipoDocumento = 2 AND TipoRigo = 2;

-- Customer-order causal OC: the code of its projects is OC + year in two digits + number in six.
INSERT INTO CausaliOrdCliDP (IdCausale, NumOrdine, Criterio, Lunghezza, Valore) VALUES
('OC', 1, 4, 2, ''), ('OC', 2, 1, 2, ''), ('OC', 3, 5, 6, '');
UPDATE ProtDocumenti SET DsSerie = 'Ordini sede' WHERE FlTipoDocumento = 2 AND Serie = 1 AND DsSerie = '';

-- The chain of documents of the first customer: values and project codes, the quantities the stock
-- and the serial numbers were built on left as they are.
UPDATE OfferteCliRighe SET IdProgetto = 'PRJ-CABINA', TipoRigo = 1, IdUm = 'NR', FattConvProd = 1,
    QuantitaOrd = CASE KOfferteCliR WHEN 950101 THEN 12 ELSE 3 END,
    Prezzo = CASE KOfferteCliR WHEN 950101 THEN 85 ELSE 410 END,
    ControvaloreNN = CASE KOfferteCliR WHEN 950101 THEN 1020 ELSE 1230 END
    WHERE KOfferteCliR IN (950101, 950102);
INSERT INTO DettQtaDoc (FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante, Quantita) VALUES
(4, 950001, 950102, '', 1), (4, 950001, 950102, '', 2);
-- The details' counter goes on from the numbers these took.
UPDATE Contatori SET Contatore = (SELECT MAX(KDettQta) FROM DettQtaDoc) WHERE Tabella = 'DettQtaDoc';
UPDATE OrdiniCliRighe SET IdProgetto = 'PRJ-CABINA', TipoRigo = 1, IdUm = 'NR', FattConvProd = 1,
    QuantitaOrd = CASE KOrdiniCliR WHEN 950201 THEN 12 WHEN 950202 THEN 3 ELSE 2 END,
    QuantitaSpe = CASE KOrdiniCliR WHEN 950201 THEN 12 WHEN 950202 THEN 1 ELSE 0 END,
    Prezzo = CASE KOrdiniCliR WHEN 950201 THEN 85 WHEN 950202 THEN 410 ELSE 160 END,
    ControvaloreNN = CASE KOrdiniCliR WHEN 950201 THEN 1020 WHEN 950202 THEN 1230 ELSE 320 END,
    ControvSpedito = CASE KOrdiniCliR WHEN 950201 THEN 1020 WHEN 950202 THEN 410 ELSE 0 END,
    FlStato = CASE KOrdiniCliR WHEN 950201 THEN 2 ELSE 1 END
    WHERE KOrdiniCliR IN (950201, 950202, 950203);
UPDATE OrdiniCliTeste SET IdProgetto = 'PRJ-CABINA' WHERE KOrdiniCliT = 950001;
UPDATE BolleCliRighe SET IdProgetto = 'PRJ-CABINA', KBolleCliR = 950900 + KBolleCliT % 10 * 10 + NumOrdine,
    IdUm = 'NR', FattConvProd = 1,
    Prezzo = CASE KOrdineR WHEN 950201 THEN 85 WHEN 950202 THEN 410 ELSE 160 END,
    ControvaloreNN = CASE KOrdineR WHEN 950201 THEN 1020 WHEN 950202 THEN 410 ELSE 160 END
    WHERE KBolleCliT IN (950001, 950002);
UPDATE FattureCliRighe SET IdProgetto = 'PRJ-CABINA',
    Prezzo = CASE KFattCliR WHEN 950401 THEN 85 WHEN 950402 THEN 410 ELSE 160 END,
    ControvaloreNN = CASE KFattCliR WHEN 950401 THEN 1020 WHEN 950402 THEN 410 ELSE 160 END
    WHERE KFattCliT = 950001;
-- The customer's first credit note counts on the project too (its row gets a key of its own).
UPDATE FattureCliRighe SET IdProgetto = 'PRJ-CABINA', KFattCliR = 950409
    WHERE KFattCliT = (SELECT MIN(KFattCliT) FROM FattureCliTeste WHERE IdCausale = 'NC' AND IdCliente = '00000001')
      AND NumOrdine = 1;

-- The supplier's side: orders, the delivery note, the invoice with a competence end.
UPDATE OrdiniForRighe SET IdProgetto = 'PRJ-CABINA', IdUm = 'NR', TipoRigo = 1,
    QuantitaOrd = 2, QuantitaSpe = CASE KOrdiniForR WHEN 950701 THEN 2 ELSE 0 END, Prezzo = 95,
    ControvaloreNN = 190, ControvSpedito = CASE KOrdiniForR WHEN 950701 THEN 190 ELSE 0 END,
    FlStato = CASE KOrdiniForR WHEN 950701 THEN 2 ELSE 0 END
    WHERE KOrdiniForR IN (950701, 950702);
UPDATE BolleForRighe SET IdProgetto = 'PRJ-CABINA', KBolleForR = 950801, IdUm = 'NR', Prezzo = 95,
    ControvaloreNN = 190 WHERE KBolleForT = 950001;
UPDATE FattureForRighe SET IdProgetto = 'PRJ-CABINA', Prezzo = 95, ControvaloreNN = 190
    WHERE KFattForT = 950001;
UPDATE FattureForTeste SET DataDocEsterno = datetime(date('now', 'localtime', '-32 days')) WHERE KFattForT = 950001;
INSERT INTO FattureForRighe (KFattForT, NumOrdine, TipoRigo, KFattForR, IdProdotto, Descrizione, Quantita, Prezzo,
    ControvaloreNN, IdProgetto, DataFineComp, KMovManodoperaR) VALUES
(950001, 2, 1, 950802, 'LAV-EST', 'Verniciatura carpenteria', 1, 240, 240, 'PRJ-CABINA',
 datetime(date('now', 'localtime', '-40 days')), 0),
(950001, 3, 1, 950803, 'ORE-TEC', 'Collaudo del fornitore', 4, 38, 152, 'PRJ-CABINA', NULL, 0),
(950001, 4, 1, 950804, 'ORE-TEC', 'Montaggio fatturato dal fornitore', 6, 35, 210, 'PRJ-CABINA', NULL, 950903);
-- At the invoice's rate, as its first row: the totals engine reads it when the demo is made.
UPDATE FattureForRighe SET IdIva = '22' WHERE KFattForT = 950001 AND IdIva = '';

-- The amounts of the chain's rows are their values in euro, as the documents' totals and the
-- analyses' details read them.
UPDATE OfferteCliRighe SET ImportoNetto = ControvaloreNN, ImportoLordo = ControvaloreNN, ImportoNN = ControvaloreNN
    WHERE IdProgetto = 'PRJ-CABINA';
UPDATE OrdiniCliRighe SET ImportoNetto = ControvaloreNN, ImportoLordo = ControvaloreNN, ImportoNN = ControvaloreNN
    WHERE IdProgetto = 'PRJ-CABINA';
UPDATE BolleCliRighe SET ImportoNetto = ControvaloreNN, ImportoLordo = ControvaloreNN, ImportoNN = ControvaloreNN
    WHERE IdProgetto = 'PRJ-CABINA';
UPDATE FattureCliRighe SET ImportoNetto = ControvaloreNN, ImportoLordo = ControvaloreNN, ImportoNN = ControvaloreNN
    WHERE IdProgetto = 'PRJ-CABINA';
UPDATE OrdiniForRighe SET ImportoNetto = ControvaloreNN, ImportoLordo = ControvaloreNN, ImportoNN = ControvaloreNN
    WHERE IdProgetto = 'PRJ-CABINA';
UPDATE BolleForRighe SET ImportoNetto = ControvaloreNN, ImportoLordo = ControvaloreNN, ImportoNN = ControvaloreNN
    WHERE IdProgetto = 'PRJ-CABINA';
UPDATE FattureForRighe SET ImportoNetto = ControvaloreNN, ImportoLordo = ControvaloreNN, ImportoNN = ControvaloreNN
    WHERE IdProgetto = 'PRJ-CABINA';

-- Labour: a sheet of two technicians, one row invoiced by the supplier above.
INSERT INTO MovManodoperaT (KMovManodoperaT, Esercizio, Protocollo, DataMovimento, IdOperatore) VALUES
(950901, CAST(strftime('%Y', date('now', 'localtime', '-26 days')) AS INTEGER), 1,
 datetime(date('now', 'localtime', '-26 days')), 'OP01');
INSERT INTO MovManodoperaR (KMovManodoperaR, KMovManodoperaT, IdProgetto, IdProdotto, Descrizione, DataMovimento,
    OreLavoro, Costo, ImportoCosto, Prezzo, Controvalore, FlGenFatFor, KFattCliR) VALUES
(950901, 950901, 'PRJ-CABINA', 'ORE-TEC', 'Posa quadro', datetime(date('now', 'localtime', '-26 days')), 8, 32.5, 260,
 48, 384, 0, 0),
(950902, 950901, 'PRJ-CABINA', 'TRASFERTA', 'Trasferta in cantiere', datetime(date('now', 'localtime', '-26 days')), 1, 45,
 45, 60, 60, 0, 0),
(950903, 950901, 'PRJ-CABINA', 'LAV-EST', 'Montaggio carpenteria', datetime(date('now', 'localtime', '-25 days')), 6, 35,
 210, 50, 300, 1, 0);

-- Manual project movements, one of each kind, materials to miscellaneous.
INSERT INTO MovProgetti (IdProgetto, FlTipoValore, FlTipoCarico, DataRegistrazione, DataDocumento, NumDocumento,
    IdProdotto, Descrizione, Quantita, Prezzo, Valore) VALUES
('PRJ-CABINA', 0, 13, datetime(date('now', 'localtime', '-60 days')), NULL, 'PREV-01', 'TRASFERTA', 'Trasferte previste', 4, 45, 180),
('PRJ-CABINA', 1, 1, datetime(date('now', 'localtime', '-20 days')), datetime(date('now', 'localtime', '-21 days')), 'SCO-07',
 'SCA-DER', 'Materiale di consumo dal furgone', 10, 3.2, 32),
('PRJ-CABINA', 2, 11, datetime(date('now', 'localtime', '-10 days')), NULL, 'PRV-02', 'ORE-TEC', 'Collaudo finale', 6, 32.5, 195),
('PRJ-CABINA', 3, 12, datetime(date('now', 'localtime', '-60 days')), NULL, 'PREV-02', 'LAV-EST', 'Lavorazione a preventivo', 1, 700, 700),
('PRJ-CABINA', 4, 13, datetime(date('now', 'localtime', '-12 days')), NULL, 'RIC-03', 'TRASFERTA', 'Rimborso trasferta', 1, 90, 90),
('PRJ-CABINA', 5, 1, datetime(date('now', 'localtime', '-3 days')), NULL, 'PRV-04', 'SCA-DER', 'Materiale da fatturare', 20, 4.5, 90),
('PRJ-QUADRI', 1, 11, datetime(date('now', 'localtime', '-70 days')), NULL, 'INT-01', 'ORE-TEC', 'Intervento di manutenzione', 3, 32.5, 97.5);
