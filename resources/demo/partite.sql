-- The open items of the demo as the open-items module keeps them: the movement types of the later
-- movements on an instalment, on which side each movement's amount goes, the years' open-item
-- counters past the demo's protocols, the rows that settle the paid instalments and carry the
-- presented bills, the amounts in the row's currency, and every instalment's state worked out from
-- its rows. Loaded after the documents' instalments (saldi.sql) and the registries (registri.sql).

-- Later movements on an instalment (FlScadenza 2 to 5), the re-issue of an unpaid bill and the
-- opening balance, which open one (1); the bank receipts are paid by bill.
INSERT INTO TipiMovScadenze (IdTipoMovimento, DsTipoMovimento, FlScadenza, FlTipoPagamento, FlEffetto) VALUES
    ('AC', 'Incasso / pagamento', 2, 'AC', 0), ('SC', 'Sconto / abbuono', 3, 'SC', 0),
    ('NC', 'Nota di credito', 4, 'NC', 0), ('AN', 'Anticipo', 5, 'AN', 0),
    ('RS', 'Riemissione effetto insoluto', 1, 'RB', 1), ('SI', 'Saldo iniziale', 1, 'RD', 0);
UPDATE TipiMovScadenze SET FlEffetto = 1, IdContoEffetti = '01030001' WHERE IdTipoMovimento IN ('RB', 'RS');
-- The account of the bills in portfolio.
INSERT INTO Conti (IdConto, DsConto, IdMastro, FlTipoConto) VALUES ('01030001', 'Effetti attivi in portafoglio', '0103', 1);
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale) VALUES ('SC', '01030001', 'Effetti attivi in portafoglio');

-- On which side each movement goes, by kind (1 customers, 2 suppliers, 0 accounts) and bill flag: a
-- customer's document is his debit, a supplier's his credit, a collection or payment the other side;
-- a bill presented credits the customer and stays as exposure until its outcome.
INSERT INTO CfgMovScadenze (IdTipoPagamento, TipoPartita, FlEffetto, FlDare, FlAvere, FlEsposizione) VALUES
    ('RB', 1, 0, 1, 0, 0), ('RB', 1, 1, 0, 1, 1), ('RB', 2, 0, 0, 1, 0),
    ('RD', 1, 0, 1, 0, 0), ('RD', 2, 0, 0, 1, 0), ('RD', 0, 0, 1, 0, 0),
    ('BB', 1, 0, 1, 0, 0), ('BB', 2, 0, 0, 1, 0), ('BB', 0, 0, 1, 0, 0),
    ('AC', 1, 0, 0, 1, 0), ('AC', 2, 0, 1, 0, 0), ('AC', 0, 0, 0, 1, 0),
    ('SC', 1, 0, 0, 1, 0), ('SC', 2, 0, 1, 0, 0),
    ('NC', 1, 0, 0, 1, 0), ('NC', 2, 0, 1, 0, 0),
    ('AN', 1, 0, 0, 1, 0), ('AN', 2, 0, 1, 0, 0),
    ('RS', 1, 0, 1, 0, 0), ('RS', 1, 1, 0, 1, 1),
    ('SI', 1, 0, 1, 0, 0), ('SI', 2, 0, 0, 1, 0);

-- A bill presented and not yet settled is a row of its own under the document's instalment.
INSERT INTO Scadenze (TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento, DataScadenza,
                      Dare, Avere, Esposizione, IdDivisa, NumDocumento, DataDocumento, EsitoEffetto, FlEffetto,
                      DataMovimento)
SELECT TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, 'RB', DataScadenza, 0, Avere, Esposizione,
       IdDivisa, NumDocumento, DataDocumento, EsitoEffetto, 1, DataDocumento
FROM Scadenze WHERE TipoScadenza = 1 AND FlStato = 0 AND EsitoEffetto = 2 AND Esposizione <> 0 AND Dare = Avere;
UPDATE Scadenze SET Avere = 0, Esposizione = 0
WHERE TipoScadenza = 1 AND FlStato = 0 AND EsitoEffetto = 2 AND FlEffetto = 0 AND Esposizione <> 0 AND Dare = Avere;

-- The paid instalments: the collection or payment that settled each, on its due date.
INSERT INTO Scadenze (TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento, DataScadenza,
                      Dare, Avere, Esposizione, IdDivisa, NumDocumento, DataDocumento, EsitoEffetto, DataMovimento)
SELECT TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, 'AC', DataScadenza,
       IFNULL(Avere, 0), IFNULL(Dare, 0), 0, IdDivisa, NumDocumento, DataDocumento, EsitoEffetto, DataScadenza
FROM Scadenze WHERE FlStato = 1 AND IdTipoMovimento <> 'AC';

-- The demo's instalments are in euro: the row's currency amounts are the accounting ones.
UPDATE Scadenze SET Dare = IFNULL(Dare, 0), Avere = IFNULL(Avere, 0), Esposizione = IFNULL(Esposizione, 0);
UPDATE Scadenze SET DareDiv = Dare, AvereDiv = Avere, EsposizioneDiv = Esposizione, Cambio = 1,
                    DataCambio = DataDocumento
WHERE DareDiv IS NULL AND AvereDiv IS NULL AND EsposizioneDiv IS NULL;

-- Every row of an instalment carries the state its rows' currency sums give (settled when debit
-- equals credit and no exposure is left, at six decimals).
CREATE TEMP TABLE DemoStatoRate AS
SELECT TipoScadenza, Esercizio, Protocollo, NumRata,
       CASE WHEN ROUND(SUM(DareDiv) - SUM(AvereDiv), 6) = 0 AND ROUND(SUM(EsposizioneDiv), 6) = 0 THEN 1 ELSE 0 END AS FlStato,
       CASE WHEN ROUND(SUM(EsposizioneDiv), 6) <> 0 THEN 1 ELSE 0 END AS FlEsposizione
FROM Scadenze GROUP BY TipoScadenza, Esercizio, Protocollo, NumRata;
UPDATE Scadenze SET
    FlStato = (SELECT R.FlStato FROM DemoStatoRate R WHERE R.TipoScadenza = Scadenze.TipoScadenza
               AND R.Esercizio = Scadenze.Esercizio AND R.Protocollo = Scadenze.Protocollo AND R.NumRata = Scadenze.NumRata),
    FlEsposizione = (SELECT R.FlEsposizione FROM DemoStatoRate R WHERE R.TipoScadenza = Scadenze.TipoScadenza
               AND R.Esercizio = Scadenze.Esercizio AND R.Protocollo = Scadenze.Protocollo AND R.NumRata = Scadenze.NumRata);
DROP TABLE DemoStatoRate;

-- The open-item counters of every fiscal year and of every year the instalments use, past the
-- highest protocol of each kind.
INSERT INTO ProtPartite (Esercizio) SELECT Esercizio FROM ProtContabili;
INSERT OR IGNORE INTO ProtPartite (Esercizio) SELECT DISTINCT Esercizio FROM Scadenze;
UPDATE ProtPartite SET
    ProgrClienti = IFNULL((SELECT MAX(Protocollo) FROM Scadenze S WHERE S.TipoScadenza = 1
                           AND S.Esercizio = ProtPartite.Esercizio), 0),
    ProgrFornitori = IFNULL((SELECT MAX(Protocollo) FROM Scadenze S WHERE S.TipoScadenza = 2
                             AND S.Esercizio = ProtPartite.Esercizio), 0),
    ProgrConti = IFNULL((SELECT MAX(Protocollo) FROM Scadenze S WHERE S.TipoScadenza = 3
                         AND S.Esercizio = ProtPartite.Esercizio), 0);

-- Where each VAT code's amounts go in the yearly customer and supplier lists: 1 taxable, 2
-- non-taxable, 3 exempt.
UPDATE AliquoteIVA SET AllegatoCli = CASE WHEN Aliquota > 0 THEN 1 WHEN IdIva LIKE 'E%' THEN 3 ELSE 2 END;
UPDATE AliquoteIVA SET AllegatoFor = AllegatoCli;

-- The accounting causals: invoices and credit notes on the sales register (1), purchase invoices on
-- the purchases register (4), collections with the counterpart from the causal, payments, bill issue,
-- transfers and the opening of the year.
INSERT INTO CausaliContab (IdCausale, DsCausale, FlTipoRegistro, FormatoDsRigo, Opzioni) VALUES
    ('FV', 'Fattura di vendita', 1, 'FT [NUMDOCUMENTO] DEL [DataDocumento]', ''),
    ('NCV', 'Nota di credito a cliente', 1, 'NC [NUMDOCUMENTO] DEL [DataDocumento]', ''),
    ('FA', 'Fattura di acquisto', 4, 'FT [NUMDOCUMENTO] DEL [DataDocumento]', ''),
    ('INC', 'Incasso da cliente', 0, 'INC. [NUMDOCUMENTO]', 'FlContropartitaIncPag=1'),
    ('PAG', 'Pagamento a fornitore', 0, 'PAG. [NUMDOCUMENTO]', ''),
    ('EFF', 'Emissione effetti', 0, 'EFFETTI [NUMDOCUMENTO]', ''),
    ('GIR', 'Giroconto', 0, '', ''),
    ('APE', 'Apertura conti', 0, 'APERTURA CONTI', '');
-- The bill issue's own account of the customers' bills.
INSERT INTO CausaliContabCF (IdCausale, NomeCampo, ValoreCampo) VALUES ('EFF', 'IdCliContoEffetti', '01030001');

-- The open items' options (a collection's counterpart from the causal) and the opening causal.
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BPCF', '01', 'FlContropartitaIncPag=0');
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'IdCausApertura=APE'
WHERE Modulo = 'BBAS' AND NumConfig = '03';
