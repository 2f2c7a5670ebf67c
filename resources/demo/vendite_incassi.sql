-- The collection lines of the demo sales as the retail posting reads them, once the sales' totals
-- are written: each line takes the payment kind of its sale, the meal vouchers stay on the cash
-- account as tickets (never posted), and the mixed sales split their total between cash and debit
-- card.
UPDATE VenditeDettInc SET FlTipoIncasso = (SELECT T.FlTipoIncasso FROM VenditeDettT T
                                           WHERE T.KVenditaDettT = VenditeDettInc.KVenditaDettT);
UPDATE VenditeDettInc SET IdContoTIK = '01010001', CVLIncassoTIKN = IncassoTIKN, NotePagTIK = 'Buoni pasto'
WHERE IdTipoIncasso = 'TIK';
UPDATE VenditeDettInc SET IdContoCont = '01010001',
    IncassoContN = ROUND(IFNULL((SELECT SUM(X.Importo1) FROM VenditeDettTot X WHERE X.KVenditaDettT = VenditeDettInc.KVenditaDettT
                                 AND X.TipoRecord = 'TDC'), 0) / 2, 2)
WHERE IdTipoIncasso = 'CON';
UPDATE VenditeDettInc SET CVLIncassoContN = IncassoContN WHERE IdTipoIncasso = 'CON';
UPDATE VenditeDettInc SET IdContoPOS = '01020001', NotePagPOS = 'POS cassa',
    IncassoPOSN = IFNULL((SELECT SUM(X.Importo1) FROM VenditeDettTot X WHERE X.KVenditaDettT = VenditeDettInc.KVenditaDettT
                          AND X.TipoRecord = 'TDC'), 0) -
                  IFNULL((SELECT C.IncassoContN FROM VenditeDettInc C WHERE C.KVenditaDettT = VenditeDettInc.KVenditaDettT
                          AND C.IdTipoIncasso = 'CON'), 0)
WHERE IdTipoIncasso = 'BAN';
UPDATE VenditeDettInc SET CVLIncassoPOSN = IncassoPOSN WHERE IdTipoIncasso = 'BAN';
