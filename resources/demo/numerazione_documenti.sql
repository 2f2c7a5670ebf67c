-- The numbering of the documents the demo holds: a row for every type and series of their heads in
-- each of the last three years (and any other year a head has), with the last number and date
-- issued, so that the next document follows them; series without a description get one. Sales
-- invoices are numbered by the VAT series: their last numbers and dates per register kind.
CREATE TEMP TABLE TesteNumerate AS
    SELECT 0 AS Tipo, Anno, Serie, Numero, DataDocumento FROM BolleCliTeste
    UNION ALL SELECT 2, Anno, Serie, Numero, DataDocumento FROM OrdiniCliTeste
    UNION ALL SELECT 3, Anno, Serie, Numero, DataDocumento FROM PackingTeste
    UNION ALL SELECT 4, Anno, Serie, Numero, DataDocumento FROM OfferteCliTeste
    UNION ALL SELECT 10, Anno, Serie, Numero, DataDocumento FROM BolleForTeste
    UNION ALL SELECT 11, Anno, Serie, Numero, DataDocumento FROM FattureForTeste
    UNION ALL SELECT 12, Anno, Serie, Numero, DataDocumento FROM OrdiniForTeste
    UNION ALL SELECT 13, Anno, Serie, Numero, DataDocumento FROM FattureAutTeste
    UNION ALL SELECT 14, Anno, Serie, Numero, DataDocumento FROM OfferteForTeste
    UNION ALL SELECT 15, Anno, Serie, Numero, DataDocumento FROM RDATeste;
-- Series 0 is no series: the test rows kept there are numbered by nobody.
DELETE FROM TesteNumerate WHERE Serie <= 0 OR Anno <= 0;

INSERT OR IGNORE INTO ProtDocumenti (FlTipoDocumento, Anno, Serie)
    SELECT DISTINCT S.Tipo, CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) - A.N, S.Serie
    FROM (SELECT DISTINCT Tipo, Serie FROM TesteNumerate) S
    CROSS JOIN (SELECT 0 AS N UNION ALL SELECT 1 UNION ALL SELECT 2) A;
INSERT OR IGNORE INTO ProtDocumenti (FlTipoDocumento, Anno, Serie) SELECT DISTINCT Tipo, Anno, Serie FROM TesteNumerate;
UPDATE ProtDocumenti SET
    Progressivo = COALESCE((SELECT MAX(H.Numero) FROM TesteNumerate H WHERE H.Tipo = ProtDocumenti.FlTipoDocumento AND
                            H.Anno = ProtDocumenti.Anno AND H.Serie = ProtDocumenti.Serie), 0),
    DataUltDocum = (SELECT MAX(H.DataDocumento) FROM TesteNumerate H WHERE H.Tipo = ProtDocumenti.FlTipoDocumento AND
                    H.Anno = ProtDocumenti.Anno AND H.Serie = ProtDocumenti.Serie);
UPDATE ProtDocumenti SET DsSerie = CASE
        WHEN Serie = 9 THEN 'Commesse impianti'
        WHEN Serie = 7 THEN 'Rete agenti'
        WHEN FlTipoDocumento = 0 THEN 'Sede'
        WHEN FlTipoDocumento = 2 THEN 'Ordini sede'
        WHEN FlTipoDocumento = 3 THEN 'Spedizioni sede'
        WHEN FlTipoDocumento = 4 THEN 'Commerciale'
        WHEN FlTipoDocumento = 10 THEN 'Magazzino centrale'
        WHEN FlTipoDocumento = 11 THEN 'Fornitori Italia'
        WHEN FlTipoDocumento = 12 THEN 'Acquisti sede'
        WHEN FlTipoDocumento = 13 THEN 'Autofatture'
        WHEN FlTipoDocumento = 14 THEN 'Richieste di offerta'
        WHEN FlTipoDocumento = 15 THEN 'Richieste di acquisto'
        ELSE 'Serie ' || Serie END
WHERE DsSerie = '';
DROP TABLE TesteNumerate;

-- The sales invoices of the demo are all on the sales register, receipts (FlTipoDoc 1) among them
-- in the same sequence: the register's last invoice and protocol, and the last receipt issued.
CREATE TEMP TABLE FattureNumerate AS
    SELECT T.Anno, T.Serie, T.Numero, T.DataDocumento, T.FlTipoDoc, C.FlTipoRegistro
    FROM FattureCliTeste T INNER JOIN CausaliFattCli C ON C.IdCausale = T.IdCausale;
INSERT OR IGNORE INTO ProtIva (Anno, Serie, DsSerie) SELECT DISTINCT Anno, Serie, 'Italia' FROM FattureNumerate;
UPDATE ProtIva SET
    NumUltFatturaV = COALESCE((SELECT MAX(F.Numero) FROM FattureNumerate F WHERE F.Anno = ProtIva.Anno AND
                               F.Serie = ProtIva.Serie AND F.FlTipoRegistro = 1), 0),
    DataUltFatturaV = (SELECT MAX(F.DataDocumento) FROM FattureNumerate F WHERE F.Anno = ProtIva.Anno AND
                       F.Serie = ProtIva.Serie AND F.FlTipoRegistro = 1),
    NumUltFatturaC = COALESCE((SELECT MAX(F.Numero) FROM FattureNumerate F WHERE F.Anno = ProtIva.Anno AND
                               F.Serie = ProtIva.Serie AND F.FlTipoRegistro = 2), 0),
    DataUltFatturaS = (SELECT MAX(F.DataDocumento) FROM FattureNumerate F WHERE F.Anno = ProtIva.Anno AND
                       F.Serie = ProtIva.Serie AND F.FlTipoRegistro = 2),
    NumUltFatturaCR = COALESCE((SELECT MAX(F.Numero) FROM FattureNumerate F WHERE F.Anno = ProtIva.Anno AND
                                F.Serie = ProtIva.Serie AND (F.FlTipoDoc = 1 OR F.FlTipoRegistro = 3)), 0),
    DataUltFatturaCR = (SELECT MAX(F.DataDocumento) FROM FattureNumerate F WHERE F.Anno = ProtIva.Anno AND
                        F.Serie = ProtIva.Serie AND (F.FlTipoDoc = 1 OR F.FlTipoRegistro = 3));
UPDATE ProtIva SET NUltFTRegistroV = NumUltFatturaV, NumUltCorr = NumUltFatturaCR;
DROP TABLE FattureNumerate;
