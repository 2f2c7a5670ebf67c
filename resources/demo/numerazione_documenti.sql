-- The numbering of the documents the demo holds: a row for every type, year and series of their
-- heads, with the last number and date issued, so that the next document follows them.
INSERT OR IGNORE INTO ProtDocumenti (FlTipoDocumento, Anno, Serie) SELECT DISTINCT 0, Anno, Serie FROM BolleCliTeste;
INSERT OR IGNORE INTO ProtDocumenti (FlTipoDocumento, Anno, Serie) SELECT DISTINCT 2, Anno, Serie FROM OrdiniCliTeste;
INSERT OR IGNORE INTO ProtDocumenti (FlTipoDocumento, Anno, Serie) SELECT DISTINCT 4, Anno, Serie FROM OfferteCliTeste;
UPDATE ProtDocumenti SET
    Progressivo = COALESCE((SELECT MAX(H.Numero) FROM BolleCliTeste H WHERE H.Anno = ProtDocumenti.Anno AND H.Serie = ProtDocumenti.Serie), 0),
    DataUltDocum = (SELECT MAX(H.DataDocumento) FROM BolleCliTeste H WHERE H.Anno = ProtDocumenti.Anno AND H.Serie = ProtDocumenti.Serie)
WHERE FlTipoDocumento = 0;
UPDATE ProtDocumenti SET
    Progressivo = COALESCE((SELECT MAX(H.Numero) FROM OrdiniCliTeste H WHERE H.Anno = ProtDocumenti.Anno AND H.Serie = ProtDocumenti.Serie), 0),
    DataUltDocum = (SELECT MAX(H.DataDocumento) FROM OrdiniCliTeste H WHERE H.Anno = ProtDocumenti.Anno AND H.Serie = ProtDocumenti.Serie)
WHERE FlTipoDocumento = 2;
UPDATE ProtDocumenti SET
    Progressivo = COALESCE((SELECT MAX(H.Numero) FROM OfferteCliTeste H WHERE H.Anno = ProtDocumenti.Anno AND H.Serie = ProtDocumenti.Serie), 0),
    DataUltDocum = (SELECT MAX(H.DataDocumento) FROM OfferteCliTeste H WHERE H.Anno = ProtDocumenti.Anno AND H.Serie = ProtDocumenti.Serie)
WHERE FlTipoDocumento = 4;
