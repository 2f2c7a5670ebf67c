-- A withholding payee's self-invoice waiting to be posted, with what its withholding movement needs,
-- and supplier orders still open for one product, which a received quantity is allocated to. Read
-- after contabilizzazione_acquisti.sql. Keys 988101-988299; dates relative to today.

-- The payee's self-invoices post through a causal for payees; their withholding movement is asked for.
INSERT INTO CausaliContab (IdCausale, DsCausale, FlTipoRegistro, FormatoDsRigo, Opzioni, Segno, FlPartite, FlTipoDocumento,
                           FlPercepente, FlContCosto) VALUES
    ('AFP', 'Autofattura percipiente', 4, 'AF [NUMDOCUMENTO] DEL [DataDocumento]', '', 'A', 2, 11, 1, 0);
INSERT INTO CausaliFattAut (IdCausale, DsCausale, FlTipoDocumento, SerieRegistro, IdIva, IdCausaleCont, FlTipoRegistro)
VALUES ('AFP', 'Autofattura prestazione occasionale', 1, 1, '22', 'AFP', 4);
INSERT OR IGNORE INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BRDA', '01', '');
UPDATE Configurazioni SET Opzioni = CASE WHEN IFNULL(Opzioni, '') = '' THEN '' ELSE Opzioni || char(10) END ||
    'FlRitAutofatture=1' WHERE Modulo = 'BRDA' AND NumConfig = '01';

-- The occasional collaboration: income tax 1040 on the whole fee at 20 %, INPS's separate scheme
-- with two thirds charged to the company.
INSERT OR IGNORE INTO CodiciTributo (IdTributo, DsTributo, IdTributoMin) VALUES
    ('1040', 'Ritenute su redditi di lavoro autonomo', '1040');
INSERT OR IGNORE INTO TributiMin (IdTributoMin, DsTributoMin, IdQuadro) VALUES
    ('1040', 'Redditi di lavoro autonomo', 'LAU');
INSERT OR IGNORE INTO AliquoteTributo (IdTributo, Anno, PercSoggetto, Aliquota)
SELECT '1040', A.Anno, 100, 20
FROM (SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) AS Anno
      UNION ALL SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) - 1) A;
UPDATE CodiciInps SET IdTributoInps = 'CXX', PercAzienda = 66.67 WHERE IdCodiceInps = 'INPS';
INSERT INTO TipiCollab (IdTipoCollab, DsTipoCollab, IdCodiceInps, IdTributo, IdCausalePag, IdAttivitaInps) VALUES
    ('OCC', 'Collaboratore occasionale', 'INPS', '1040', 'M', '');
INSERT OR IGNORE INTO ProtRitenute (Anno, ProgrRitenute)
SELECT CAST(strftime('%Y', date('now', 'localtime', '-3 days')) AS INTEGER), 0;

-- The payee: a technical designer working occasionally for the company.
INSERT INTO Fornitori (IdContoTp, IdConto, RagioneSociale, Indirizzo, Localita, IdNazione, IdIso, CodiceFiscale, IdStato,
                       IdPagamento, IdDivisa, FlPercepente) VALUES
    ('FO', '00988101', 'Ferri Marco', 'Via Garibaldi, 21', 'Pistoia', 'IT', 'IT', 'FRRMRC80A01G713X', 0, 'BB60', 'EUR', 1);
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale, Localita, IdStato, FlTipoConto)
SELECT IdContoTp, IdConto, RagioneSociale, Localita, IdStato, 2 FROM Fornitori WHERE IdConto = '00988101';
INSERT INTO DatiPercepenti (IdContoTp, IdConto, IdSede) VALUES ('FO', '00988101', 'FI01');
UPDATE Contatori SET Contatore = (SELECT MAX(CAST(IdConto AS INTEGER)) FROM Fornitori)
WHERE Tabella = 'Fornitori_CP' AND Contatore < (SELECT MAX(CAST(IdConto AS INTEGER)) FROM Fornitori);

-- His self-invoice of three days ago: a lighting project of 1,500 + 22 % VAT; 20 % income tax
-- withheld and a third of the INPS contribution on his side.
INSERT INTO FattureAutTeste (KFattAutT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore,
                             IdPagamento, IdDivisa, Cambio, DataPagamento, FlContab, IdTipoCollab, ImpSoggetto, NonSoggetto,
                             ImportoRda, CompensoInps, ImportoInpsC, NettoDaPagare, NumDocEsterno, DataDocEsterno)
SELECT 988101, 'AFP', CAST(strftime('%Y', date('now', 'localtime', '-3 days')) AS INTEGER), 1, 9101,
       datetime(date('now', 'localtime', '-3 days')), 'FO', '00988101', 'BB60', 'EUR', 1,
       datetime(date('now', 'localtime', '-3 days')), 0, 'OCC', 1500, 0, 300, 1500, 120, 1410, 'R-12',
       datetime(date('now', 'localtime', '-5 days'));
INSERT INTO FattureAutRighe (KFattAutT, NumOrdine, TipoRigo, Descrizione, Quantita, Prezzo, ImportoNetto, ControvaloreNN,
                             IdIva, ImportoLordo)
VALUES (988101, 1, 1, 'Progetto illuminotecnico capannone', 1, 1500, 1500, 1500, '22', 1500);

-- Three supplier orders of the LED panel still open, delivered on different days: the received
-- quantity goes to them in the order of the warehouse documents' settings (delivery date, then number).
INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore,
                            IdPagamento, IdDivisa, FlStato, DataPagamento)
SELECT 988200 + N, 'OA', CAST(strftime('%Y', date('now', 'localtime', '-' || (20 - N) || ' days')) AS INTEGER), 1,
       IFNULL((SELECT MAX(O.Numero) FROM OrdiniForTeste O WHERE O.Serie = 1 AND O.Anno =
               CAST(strftime('%Y', date('now', 'localtime', '-' || (20 - N) || ' days')) AS INTEGER)), 0) + N, datetime(date('now', 'localtime', '-' || (20 - N) || ' days')), 'FO', '00000280', 'RB', 'EUR', 0,
       datetime(date('now', 'localtime', '-' || (20 - N) || ' days'))
FROM (SELECT 1 AS N UNION ALL SELECT 2 UNION ALL SELECT 3);
INSERT INTO OrdiniForRighe (KOrdiniForR, KOrdiniForT, NumOrdine, TipoRigo, IdProdotto, Descrizione, QuantitaOrd,
                            QuantitaSpe, Prezzo, ImportoNetto, ImportoNN, ControvaloreNN, DataConsegna, FlStato, IdIva,
                            IdUm)
VALUES (988211, 988201, 1024, 1, 'LED-P60', 'Pannello LED 60x60 40 W', 20, 12, 31.5, 630, 630, 630,
        datetime(date('now', 'localtime', '+4 days')), 1, '22', 'PZ'),
       (988212, 988202, 1024, 1, 'LED-P60', 'Pannello LED 60x60 40 W', 10, 0, 31.5, 315, 315, 315,
        datetime(date('now', 'localtime', '+2 days')), 0, '22', 'PZ'),
       (988213, 988203, 1024, 1, 'LED-P60', 'Pannello LED 60x60 40 W', 25, 0, 30.9, 772.5, 772.5, 772.5,
        datetime(date('now', 'localtime', '+9 days')), 0, '22', 'PZ');
-- The first order has received 12 of its 20 panels: partly fulfilled, for 12/20 of its value.
UPDATE OrdiniForRighe SET ImportoSpedito = 378, ControvSpedito = 378 WHERE KOrdiniForR = 988211;
UPDATE OrdiniForTeste SET FlStato = 1 WHERE KOrdiniForT = 988201;
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'FlRicOrdine1=1' || char(10) || 'FlOrdRicOrdine1=0' ||
    char(10) || 'FlRicOrdine2=3' WHERE Modulo = 'BPOS' AND NumConfig = '01';

-- The numbering of supplier orders and self-invoices goes on after them.
UPDATE ProtDocumenti SET
    Progressivo = MAX(Progressivo, IFNULL((SELECT MAX(F.Numero) FROM OrdiniForTeste F WHERE F.Anno = ProtDocumenti.Anno
                                           AND F.Serie = ProtDocumenti.Serie), 0)),
    DataUltDocum = (SELECT MAX(D) FROM (SELECT ProtDocumenti.DataUltDocum AS D UNION ALL
                                        SELECT F.DataDocumento FROM OrdiniForTeste F
                                        WHERE F.Anno = ProtDocumenti.Anno AND F.Serie = ProtDocumenti.Serie))
WHERE FlTipoDocumento = 12;
UPDATE ProtDocumenti SET
    Progressivo = MAX(Progressivo, IFNULL((SELECT MAX(F.Numero) FROM FattureAutTeste F WHERE F.Anno = ProtDocumenti.Anno
                                           AND F.Serie = ProtDocumenti.Serie), 0)),
    DataUltDocum = (SELECT MAX(D) FROM (SELECT ProtDocumenti.DataUltDocum AS D UNION ALL
                                        SELECT F.DataDocumento FROM FattureAutTeste F
                                        WHERE F.Anno = ProtDocumenti.Anno AND F.Serie = ProtDocumenti.Serie))
WHERE FlTipoDocumento = 13;
