-- The demo's availability over time: the commitment movements carry the document behind them (its
-- year, series, number, causal, account and date, as the orders' heads give them), the bookings
-- not yet covered by an order, and a wall panel whose next months hold a bit of everything the
-- analysis shows: stock under its minimum level after a customer commitment next month, a past-due
-- commitment counted today, a supplier order and a production order later, a production
-- commitment, and a provisional commitment that counts only when asked for.

UPDATE MovImpegno SET
    Anno = (SELECT T.Anno FROM OrdiniCliTeste T WHERE T.KOrdiniCliT = MovImpegno.KTestaDoc),
    Serie = (SELECT T.Serie FROM OrdiniCliTeste T WHERE T.KOrdiniCliT = MovImpegno.KTestaDoc),
    Protocollo = (SELECT T.Numero FROM OrdiniCliTeste T WHERE T.KOrdiniCliT = MovImpegno.KTestaDoc),
    IdCausale = (SELECT T.IdCausale FROM OrdiniCliTeste T WHERE T.KOrdiniCliT = MovImpegno.KTestaDoc),
    IdContoTp = (SELECT T.IdClienteTp FROM OrdiniCliTeste T WHERE T.KOrdiniCliT = MovImpegno.KTestaDoc),
    IdConto = (SELECT T.IdCliente FROM OrdiniCliTeste T WHERE T.KOrdiniCliT = MovImpegno.KTestaDoc),
    DataMovimento = (SELECT T.DataDocumento FROM OrdiniCliTeste T WHERE T.KOrdiniCliT = MovImpegno.KTestaDoc)
WHERE FlTipoDoc = 2 AND EXISTS (SELECT 1 FROM OrdiniCliTeste T WHERE T.KOrdiniCliT = MovImpegno.KTestaDoc);
UPDATE MovImpegno SET
    Anno = (SELECT T.Anno FROM OrdiniForTeste T WHERE T.KOrdiniForT = MovImpegno.KTestaDoc),
    Serie = (SELECT T.Serie FROM OrdiniForTeste T WHERE T.KOrdiniForT = MovImpegno.KTestaDoc),
    Protocollo = (SELECT T.Numero FROM OrdiniForTeste T WHERE T.KOrdiniForT = MovImpegno.KTestaDoc),
    IdCausale = (SELECT T.IdCausale FROM OrdiniForTeste T WHERE T.KOrdiniForT = MovImpegno.KTestaDoc),
    IdContoTp = (SELECT T.IdFornitoreTp FROM OrdiniForTeste T WHERE T.KOrdiniForT = MovImpegno.KTestaDoc),
    IdConto = (SELECT T.IdFornitore FROM OrdiniForTeste T WHERE T.KOrdiniForT = MovImpegno.KTestaDoc),
    DataMovimento = (SELECT T.DataDocumento FROM OrdiniForTeste T WHERE T.KOrdiniForT = MovImpegno.KTestaDoc)
WHERE FlTipoDoc = 12 AND EXISTS (SELECT 1 FROM OrdiniForTeste T WHERE T.KOrdiniForT = MovImpegno.KTestaDoc);

-- What is set aside for customers is not on an order yet.
UPDATE LPRProgressivi SET QtaPrenotataNoOrd = QtaPrenotata;

-- The wall panel: its commitments and orders by delivery date, under document keys from 990001 that
-- no document of the demo has (no rebuild of a real document's rows touches them).
-- (Its minimum stock of 10 is the stock levels' script's.)
INSERT INTO MovImpegno (FlTipoDoc, KTestaDoc, FlFamiglia, IdProdotto, IdMagazzino, FlStatoProvvisorio, DataConsegna,
                        ImpegnatoCli, OrdinatoFor, ImpegnatoPrd, OrdinatoPrd, DataMovimento, Anno, Protocollo, IdCausale,
                        IdContoTp, IdConto) VALUES
(2, 990001, 0, 'LED-P60', 1, 0, datetime(date('now', 'localtime', 'start of month', '+1 month', '+9 days')), 6, 0, 0, 0,
 datetime(date('now', 'localtime', '-10 days')), CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 901, 'OC', 'CL',
 '00000001'),
(2, 990002, 0, 'LED-P60', 1, 0, datetime(date('now', 'localtime', '-20 days')), 2, 0, 0, 0,
 datetime(date('now', 'localtime', '-40 days')), CAST(strftime('%Y', 'now', 'localtime', '-40 days') AS INTEGER), 902,
 'OC', 'CL', '00000002'),
(12, 990003, 1, 'LED-P60', 1, 0, datetime(date('now', 'localtime', 'start of month', '+2 months', '+4 days')), 0, 12, 0, 0,
 datetime(date('now', 'localtime', '-5 days')), CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 903, 'OF', 'FO',
 '00000001'),
(5, 990004, 2, 'LED-P60', 1, 0, datetime(date('now', 'localtime', 'start of month', '+2 months', '+14 days')), 0, 0, 3, 0,
 datetime(date('now', 'localtime', '-3 days')), CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 904, 'PR', '', ''),
(5, 990005, 3, 'LED-P60', 1, 0, datetime(date('now', 'localtime', 'start of month', '+3 months', '+2 days')), 0, 0, 0, 8,
 datetime(date('now', 'localtime', '-3 days')), CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 905, 'PR', '', ''),
(2, 990006, 0, 'LED-P60', 1, 1, datetime(date('now', 'localtime', 'start of month', '+1 month', '+19 days')), 5, 0, 0, 0,
 datetime(date('now', 'localtime', '-1 days')), CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 906, 'OC', 'CL',
 '00000003');
