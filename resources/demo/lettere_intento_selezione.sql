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

-- What the documents read of the letters: the warning 15 days after a letter's end, Delta
-- Consulenze's letter for a period that ended last week, the print text of the letters' exemption
-- and the fixed texts of its reference and of the telematic protocol.
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'NumDayScad=15' WHERE Modulo = 'BBAS' AND NumConfig = '05';
INSERT INTO LettereIntento (KLettera, IdContoTp, IdConto, IdDogana, Anno, NumLettIntento, DataLettIntento,
    DataProtIntento, FlTipoOperazione, Importo, DataInizioIntento, DataScadIntento, DataRevIntento, IdEsenzione,
    NumProtIntento, Descrizione, DINProtTelematico, DINProtDocumento, DINDataRicevuta) VALUES
(700, 'CL', '00000003', '', CAST(strftime('%Y', date('now', '-7 days')) AS INTEGER), 1,
    datetime(date('now', '-7 days', 'start of month', '-2 months')), datetime(date('now', '-7 days', 'start of month', '-2 months')),
    2, NULL, datetime(date('now', '-7 days', 'start of month', '-2 months')), datetime(date('now', '-7 days')), NULL, 'N8',
    700, 'Esportatore abituale: trimestre', substr(strftime('%Y', date('now', '-7 days', 'start of month', '-2 months')), 3, 2) ||
    strftime('%m%d', date('now', '-7 days', 'start of month', '-2 months')) || '00000005411', '000700',
    datetime(date('now', '-7 days', 'start of month', '-2 months')));
INSERT OR IGNORE INTO TestiStampe (CodStampa, IdLingua, DsTesto, NoteTesta) VALUES
(8, 0, 'Lettera d''intento', 'Operazione non imponibile art. 8 c.1 lett. c) DPR 633/72'),
(8, 4, 'Letter of intent', 'Non-taxable transaction art. 8 c.1 lett. c) DPR 633/72');
UPDATE AliquoteIVA SET IdTestoEsportazione = 8 WHERE IdIva = 'N8' AND IdTestoEsportazione = 0;
INSERT OR IGNORE INTO VociFisse VALUES (144, ' come da Vs. dichiarazione d''intento n.'), (145, 'del'),
(146, 'da noi protocollata al n.'), (147, 'del'), (195, 'Protocollo telematico'), (196, 'ricevuta del');
INSERT OR IGNORE INTO VociFisseLingua VALUES (144, 4, ' as per your letter of intent no.'), (145, 4, 'of'),
(146, 4, 'registered by us under no.'), (147, 4, 'of'), (195, 4, 'Telematic protocol'), (196, 4, 'receipt of');
