-- The demo's dashboard (login database): the areas, six tiles over the demo company's tables and
-- the application-1 rows where users 1 and 2 keep their tile layout.
INSERT INTO TilesAree (IdTileArea, DsTileArea) VALUES
  (2, 'Vendite'), (3, 'Clienti'), (4, 'Agenda'), (5, 'Avvisi'), (6, 'Documenti'), (8, 'Amministrazione');

INSERT INTO Tiles (IdTile, DsTile, IdTileArea, SceltaMenu, TileData) VALUES
('DEMO_CLIENTI', 'Clienti in anagrafica', 3, 'WLRA0051F',
 '{"Params":[],"Values":[{"ValueName":"Numero","ValueType":"Intero"},{"ValueName":"Aziende","ValueType":"Intero"}],"SQL":"SELECT COUNT(*), SUM(CASE WHEN FlPrivato = 0 AND FlEntePubblico = 0 THEN 1 ELSE 0 END) FROM Clienti","Titolo":"Clienti in anagrafica","Valore":"Numero","Hint":"{Numero} clienti, di cui {Aziende} aziende","NoCache":false,"DetailSQL":""}'),
('DEMO_FIDI', 'Fidi concessi ai clienti', 8, 'WLRA0051F',
 '{"Params":[{"ParamName":"Minimo","ParamType":"Decimale","ParamValue":"1.000,00"}],"Values":[{"ValueName":"Totale","ValueType":"Testo"},{"ValueName":"Clienti","ValueType":"Intero"}],"SQL":"SELECT REPLACE(printf(''%.1f'', COALESCE(SUM(Fido), 0) / 1000000.0), ''.'', '',''), COUNT(*) FROM SaldiCliFor WHERE IdContoTp = ''CL'' AND Fido >= {Minimo}","Titolo":"Fidi da {Minimo} in su (milioni)","Valore":"Totale","Hint":"{Clienti} clienti con un fido da {Minimo} in su: {Totale} milioni di euro in tutto","NoCache":false,"DetailSQL":"SELECT C.IdConto AS Codice, C.RagioneSociale AS \"Ragione sociale\", C.Localita AS \"Località\", S.Fido AS Fido_DVI, C.Sconto1 AS Sconto FROM SaldiCliFor S INNER JOIN Clienti C ON C.IdContoTp = S.IdContoTp AND C.IdConto = S.IdConto WHERE S.Fido >= {Minimo} ORDER BY S.Fido DESC"}'),
('DEMO_NUOVI', 'Nuovi clienti del mese', 4, 'WLRA0011F',
 '{"Params":[{"ParamName":"Dal","ParamType":"Data","ParamValue":"INIZIOMESE"},{"ParamName":"Al","ParamType":"Data","ParamValue":"FINEMESE"}],"Values":[{"ValueName":"Numero","ValueType":"Intero"}],"SQL":"SELECT COUNT(*) FROM Clienti WHERE DataCreazione >= {Dal} AND DataCreazione <= {Al}","Titolo":"Nuovi clienti dal {Dal} al {Al}","Valore":"Numero","Hint":"{Numero} clienti inseriti dal {Dal} al {Al}","NoCache":false,"DetailSQL":"SELECT IdConto AS Codice, RagioneSociale AS \"Ragione sociale\", DataCreazione AS Inserito FROM Clienti WHERE DataCreazione >= {Dal} AND DataCreazione <= {Al}"}'),
('DEMO_BLOCCATI', 'Clienti bloccati', 5, 'WLRA0051F',
 '{"Values":[{"ValueName":"Numero","ValueType":"Intero"}],"SQL":"SELECT COUNT(*) FROM Clienti WHERE IdStato = 9","Titolo":"Clienti bloccati","Valore":"Numero","Hint":"{Numero} clienti bloccati","DetailSQL":"SELECT IdConto AS Codice, RagioneSociale AS \"Ragione sociale\", Telefono1 AS Telefono, TelCellulare AS Cellulare FROM Clienti WHERE IdStato = 9"}'),
('DEMO_ACCESSI', 'I miei accessi di oggi', 2, 'WLRA0015D',
 '{"Params":[{"ParamName":"Utente","ParamType":"Intero","ParamValue":"UTENTE.CODICE"},{"ParamName":"Oggi","ParamType":"Data","ParamValue":"OGGI"}],"Values":[{"ValueName":"Numero","ValueType":"Intero"}],"SQL":"SELECT COUNT(*) FROM LogAccessi WHERE IdUtente = {Utente} AND DataLog >= {Oggi}","Titolo":"I miei accessi di oggi","Valore":"Numero","Hint":"{Numero} aperture di finestre oggi","NoCache":true}'),
('DEMO_PROVINCE', 'Province dei clienti', 6, 'WLRA0013F',
 '{"Values":[{"ValueName":"Numero","ValueType":"Intero"}],"SQL":"SELECT COUNT(DISTINCT IdProvincia) FROM Clienti","Titolo":"Province con clienti","Valore":"Numero","Hint":"Clienti in {Numero} province"}');

-- User 1 keeps the figures first and has hidden the provinces; user 2 sees every tile in the
-- table's order. The rows may exist already: only the layout is set then.
INSERT OR IGNORE INTO UtentiDitte (IdApplicazione, IdDitta, IdGruppoUtenti, IdUtente) VALUES (1, 'DEMO', 0, 1);
INSERT OR IGNORE INTO UtentiDitte (IdApplicazione, IdDitta, IdGruppoUtenti, IdUtente) VALUES (1, 'DEMO', 0, 2);
UPDATE UtentiDitte SET Posizioni = '[Ordered]' || char(13, 10) || 'DEMO_FIDI' || char(13, 10) || 'DEMO_CLIENTI' || char(13, 10) ||
  '[Hidden]' || char(13, 10) || 'DEMO_PROVINCE' || char(13, 10)
  WHERE IdApplicazione = 1 AND IdDitta = 'DEMO' AND IdGruppoUtenti = 0 AND IdUtente = 1;
