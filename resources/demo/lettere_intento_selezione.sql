-- The letters of intent as the selection among an account's letters shows them: their descriptions,
-- the specific operation and the telematic protocol of the customers' letters, and a third letter of
-- Vernici Gatti valid for a period of this year, so that three of its letters are valid today beside
-- the revoked one.
INSERT INTO LettereIntento (KLettera, IdContoTp, IdConto, IdDogana, Anno, NumLettIntento, DataLettIntento,
    DataProtIntento, FlTipoOperazione, Importo, DataInizioIntento, DataScadIntento, DataRevIntento, IdEsenzione) VALUES
(7, 'CL', '00000005', '', CAST(strftime('%Y', 'now') AS INTEGER), 4, datetime(date('now', 'start of year')),
    datetime(date('now', 'start of year')), 2, 15000, datetime(date('now', 'start of year')),
    datetime(date('now', 'start of year', '+1 year', '-1 day')), NULL, 'N8');

UPDATE LettereIntento SET NumProtIntento = KLettera + 100, DINProtDocumento = printf('%06d', KLettera),
    DINDataRicevuta = DataProtIntento,
    DINProtTelematico = substr(strftime('%Y', DataProtIntento), 3, 2) || strftime('%m%d', DataProtIntento) || printf('%011d', 4711 + KLettera)
WHERE IdContoTp = 'CL';
UPDATE LettereIntento SET Descrizione = 'Forniture dell''anno fino a concorrenza' WHERE KLettera = 1;
UPDATE LettereIntento SET Descrizione = 'Operazione specifica', DsOperazione1 = 'Impianto di verniciatura a polveri',
    DsOperazione2 = 'linea 2, ordine del mese di febbraio' WHERE KLettera = 2;
UPDATE LettereIntento SET Descrizione = 'Lettera revocata' WHERE KLettera = 3;
UPDATE LettereIntento SET Descrizione = 'Esportatore abituale: periodo dell''anno' WHERE KLettera IN (4, 7);
UPDATE LettereIntento SET Descrizione = 'Acquisti in plafond' WHERE KLettera = 5;
UPDATE LettereIntento SET Descrizione = 'Importazioni in plafond' WHERE KLettera = 6;
