-- The purchasing staff's approval of supplier orders: the administrator approves every order, the
-- operator answers to them and may order up to 1,000 euro alone. Suspended orders stop counting as
-- ordered quantity. One order of the operator's over the limit waits suspended, one under it does not.
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SORF', '01', 'FlOrdiniSospesi=1
FlOrdinatoSospesi=0');
INSERT INTO OrdiniForAddetti (IdUtente, IdResponsabile, FlApprovazione, ImportoMin, FlUtilizzo) VALUES
(1, 0, 1, 0, 0),
(2, 1, 1, 1000, 0);
-- Numbered after the last order of their series; their totals come from the demo's totals pass.
INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore, IdPagamento,
                            IdOperatore, FlSospeso, IdOpeApprovazione, DataApprovazione)
SELECT 991001, 'OA', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 9,
       COALESCE((SELECT MAX(Numero) FROM OrdiniForTeste WHERE Anno = CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) AND Serie = 9), 0) + 1,
       datetime(date('now', 'localtime', '-3 days')), '00000002', 'RB', 2, 1, 0, NULL;
INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore, IdPagamento,
                            IdOperatore, FlSospeso, IdOpeApprovazione, DataApprovazione)
SELECT 991002, 'OA', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 9,
       COALESCE((SELECT MAX(Numero) FROM OrdiniForTeste WHERE Anno = CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) AND Serie = 9), 0) + 1,
       datetime(date('now', 'localtime', '-2 days')), '00000002', 'RB', 2, 0, 0, NULL;
INSERT INTO OrdiniForRighe (KOrdiniForT, NumOrdine, KOrdiniForR, TipoRigo, IdProdotto, Descrizione, QuantitaOrd, Prezzo,
                            ImportoNetto, ImportoNN, ControvaloreNN, IdIva, IdUm, FlOrdinato) VALUES
(991001, 1024, 991001, 1, 'VID-KIT', 'Kit videocitofono bifamiliare', 5, 300, 1500, 1500, 1500, '22', 'PZ', 0),
(991002, 1024, 991002, 1, 'VID-KIT', 'Kit videocitofono bifamiliare', 1, 344.26, 344.26, 344.26, 344.26, '22', 'PZ', 1);
