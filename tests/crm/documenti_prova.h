#pragma once
// A company with suite documents for the CRM's document tests: two customers (the second with a
// destination), a supplier, a provisional customer, and documents of every page with their rows,
// totals and causals; a credit note, an adjusting delivery note, a receipt, an invoice without
// totals, one without causal, orders in every state and documents too old for two years of history.

inline const char *const SQLDocumentiProva = R"(
CREATE TABLE Divise (IdDivisa VARCHAR(3) NOT NULL PRIMARY KEY, DsDivisa VARCHAR(30));
INSERT INTO Divise VALUES ('EUR', 'Euro'), ('USD', 'Dollaro USA');
INSERT INTO Pagamenti (IdPagamento, DsPagamento) VALUES ('RD', 'Rimessa diretta'), ('RB', 'Ricevuta bancaria');
INSERT INTO ProtIva (Anno, Serie, DsSerie) VALUES (2024, 1, 'Italia'), (2024, 2, '');
INSERT INTO ProtDocumenti (FlTipoDocumento, Anno, Serie, DsSerie) VALUES (0, 2024, 1, 'Sede'), (2, 2024, 1, 'Ordini');

INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('C1', 'Rossi S.r.l.'), ('C2', 'Bianchi S.p.A.');
INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, RagioneSociale) VALUES ('CL', 'C2', 1, 'Bianchi - Magazzino');
INSERT INTO Fornitori (IdConto, RagioneSociale) VALUES ('F1', 'Verdi Forniture');
INSERT INTO ClientiProvv (IdConto, RagioneSociale) VALUES ('P1', 'Nuovo Contatto');

INSERT INTO CausaliFattCli (IdCausale, DsCausale, FlTipoDocumento, SerieRegistro, FlRicFiscale) VALUES ('FV', 'Fattura di vendita', 1, 1, 0), ('NC', 'Nota di credito', 3, 1, 0),
    ('NP', 'Nota di credito parcella', 12, 1, 0);
INSERT INTO CausaliBolleCli (IdCausale, DsCausale, FlTipoDocumento, FlGesRettifiche) VALUES ('DT', 'Documento di trasporto', 0, 0), ('DR', 'DDT di rettifica', 0, 1);
INSERT INTO CausaliOrdCli (IdCausale, DsCausale, FlTipoDocumento) VALUES ('OC', 'Ordine cliente', 0);
INSERT INTO CausaliOffCli (IdCausale, DsCausale, FlTipoDocumento) VALUES ('OF', 'Offerta', 0);
INSERT INTO CausaliFattFor (IdCausale, DsCausale, FlTipoDocumento) VALUES ('FA', 'Fattura acquisto', 1), ('NA', 'Nota credito fornitore', 3),
    ('ND', 'Nota debito fornitore', 2);
INSERT INTO CausaliBolleFor (IdCausale, DsCausale, FlTipoDocumento) VALUES ('BF', 'DDT fornitore', 0), ('BR', 'DDT fornitore di reso', 0);

INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, IdPagamento, IdDivisa, FlTipoDoc) VALUES
    (1, 'FV', 2024, 1, 10, '2024-03-01 00:00:00', 'C1', 'RB', 'EUR', 0),
    (2, 'NC', 2024, 1, 11, '2024-03-05 00:00:00', 'C1', 'RD', 'EUR', 0),
    (3, 'FV', 2024, 2, 3, '2024-02-01 00:00:00', 'C1', 'RD', 'USD', 1),
    (4, 'NP', 2023, 1, 4, '2023-06-01 00:00:00', 'C1', 'RD', 'EUR', 0),
    (5, 'XX', 2024, 1, 12, '2024-04-01 00:00:00', 'C1', 'RD', 'EUR', 2),
    (6, 'FV', 2021, 1, 1, '2021-01-10 00:00:00', 'C1', 'RD', 'EUR', 0),
    (7, 'FV', 2024, 1, 13, '2024-05-01 00:00:00', 'C2', 'RD', 'EUR', 0);
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, IdDestinazione) VALUES
    (8, 'FV', 2024, 1, 14, '2024-05-02 00:00:00', 'C2', 1);
INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Importo1, Importo2, Controvalore1, Controvalore2) VALUES
    (1, 'TDC', 1, 122, 0, 122, 0), (1, 'TII', 1, 100, 22, 100, 22), (1, 'TDC', 101, 999, 0, 999, 0),
    (2, 'TDC', 1, 61, 0, 61, 0), (2, 'TII', 1, 50, 11, 50, 11),
    (3, 'TDC', 1, 244.5, 0, 200.25, 0), (3, 'TII', 1, 200.5, 44, 164.2, 36),
    (4, 'TDC', 1, 12.2, 0, 12.2, 0), (4, 'TII', 1, 10, 2.2, 10, 2.2);
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, IdProdotto, Descrizione, Quantita, Prezzo, ImportoNetto) VALUES
    (1, 2, 3, '', 'Trasporto', 1, 20, 20), (1, 1, 1, 'A1', 'Articolo uno', 4, 20, 80);

INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) VALUES
    (1, 'DT', 2024, 1, 1, '2024-02-20 00:00:00', 'C1'), (2, 'DR', 2024, 1, 2, '2024-02-25 00:00:00', 'C1');
INSERT INTO BolleCliTot (KBolleCliT, TipoRecord, Progressivo, Importo1, Controvalore1) VALUES
    (1, 'TDC', 1, 50, 50), (1, 'TII', 1, 40, 40), (2, 'TDC', 1, 30, 30), (2, 'TII', 1, 25, 25);

INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, FlStato) VALUES
    (1, 'OC', 2024, 1, 1, '2024-01-10 00:00:00', 'C1', 0), (2, 'OC', 2024, 1, 2, '2024-01-11 00:00:00', 'C1', 1),
    (3, 'OC', 2024, 1, 3, '2024-01-12 00:00:00', 'C1', 2), (4, 'OC', 2024, 1, 4, '2024-01-13 00:00:00', 'C1', 3);
INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, TipoRigo, IdProdotto, Descrizione, QuantitaOrd, QuantitaSpe, QuantitaAnn, Prezzo, ImportoNetto, DataConsegna, FlStato) VALUES
    (2, 1, 1, 'A1', 'Articolo uno', 10, 4, 1, 5, 50, '2024-02-01 00:00:00', 1),
    (2, 2, 1, 'A2', 'Articolo due', 3, 3, 0, 2, 6, '2024-02-01 00:00:00', 2);

INSERT INTO OfferteCliTeste (KOfferteCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente) VALUES
    (1, 'OF', 2024, 1, 1, '2024-01-05 00:00:00', 'CL', 'C1'), (2, 'OF', 2024, 1, 2, '2024-01-06 00:00:00', 'CP', 'P1');
INSERT INTO OfferteCliRighe (KOfferteCliT, NumOrdine, TipoRigo, IdProdotto, Descrizione, QuantitaOrd, QuantitaSpe, QuantitaAnn, Prezzo, ImportoNetto, FlStato) VALUES
    (1, 1, 1, 'A1', 'Articolo uno', 10, 4, 1, 5, 50, 1);

INSERT INTO FattureForTeste (KFattForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore) VALUES
    (1, 'FA', 2024, 1, 1, '2024-03-01 00:00:00', 'F1'), (2, 'NA', 2024, 1, 2, '2024-03-02 00:00:00', 'F1'),
    (3, 'ND', 2024, 1, 3, '2024-03-03 00:00:00', 'F1');
INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo, Importo1, Controvalore1) VALUES
    (1, 'TDC', 1, 100, 100), (2, 'TDC', 1, 40, 40), (3, 'TDC', 1, 7, 7);
INSERT INTO BolleForTeste (KBolleForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore) VALUES
    (1, 'BR', 2024, 1, 1, '2024-03-01 00:00:00', 'F1');
INSERT INTO BolleForTot (KBolleForT, TipoRecord, Progressivo, Importo1, Controvalore1) VALUES (1, 'TDC', 1, 9, 9);
)";
