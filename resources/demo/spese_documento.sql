-- The expenses of the sales documents: the courier's transport (shipping mode BRT) at 8.50 plus
-- 1.5 % of the net goods and 4.00 more for shipments of up to 5 parcels, a flat transport of 12.00
-- for every other shipment, and a document handling fee of 2.50 billed on invoices as a row of the
-- recovery item "SPE" (row type 62, configured with the other generated rows' types).
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'TipoRigoSPE=62'
    WHERE Modulo = 'SBAS' AND NumConfig = '01' AND Opzioni NOT LIKE '%TipoRigoSPE=%';
INSERT INTO VociRecupero (IdVoceRecupero, DsVoceRecupero, IdIva, IdTipoRicavo, IdConto, IdContoCCR, IdVoceCR, IdCommessa)
VALUES ('SPE', 'Spese di gestione documento', '22', 'SER', '0702001', 'COMM', 'VEN', '');

INSERT INTO SPECfgSpese (IdSpesa, DsSpesa, FlTipoSpesa, IdVoceSpesaGen, Importo, Percentuale, FlApplPerc) VALUES
    ('TRBRT', 'Trasporto con corriere espresso', 0, '', 8.5, 1.5, 3),
    ('TRASP', 'Trasporto', 0, '', 12, 0, 0),
    ('SPDOC', 'Spese di gestione documento', 9, 'SPE', 2.5, 0, 0);
INSERT INTO SPECfgSpeseD (IdSpesa, FlTipoScaglione, ValoreMin, ValoreMax, Importo, Percentuale, FlApplPerc) VALUES
    ('TRBRT', 6, 0, 5, 4, 0, 0);
INSERT INTO SPEAssSpese (IdSpesa, IdSpedizione, IdContoTp, FlTipoDocumento, DataInizio, DataFine, NumOrdine, FlForzaCalcolo,
    FlDocDaEvasione) VALUES
    ('TRBRT', 'BRT', 'CL', -1, datetime(date('now', 'localtime', 'start of year', '-1 year')),
     datetime(date('now', 'localtime', 'start of year', '+2 years', '-1 day')), 1, 0, 0),
    ('TRASP', '', 'CL', -1, datetime(date('now', 'localtime', 'start of year', '-1 year')),
     datetime(date('now', 'localtime', 'start of year', '+2 years', '-1 day')), 2, 0, 0),
    ('SPDOC', '', 'CL', 1, datetime(date('now', 'localtime', 'start of year', '-1 year')),
     datetime(date('now', 'localtime', 'start of year', '+2 years', '-1 day')), 3, 1, 0);
