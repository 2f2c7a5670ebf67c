-- The demo's provisional products and price lists, offer requests of provisional suppliers and
-- their account prices, written by scripts/genera_demo_fornitori_provv.py: do not edit.
-- What the definition of provisional suppliers reads and writes.
CREATE TABLE ArticoliProvv (
    IdProdotto    VARCHAR(22) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsProdotto    VARCHAR(100) COLLATE NOCASE NOT NULL DEFAULT '',
    DsProdotto1   VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    DsProdotto2   VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMarchio     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdSettore     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm1         VARCHAR(3) COLLATE NOCASE DEFAULT 'PZ',
    DataCreazione DATETIME,
    DataDefStato  DATETIME,
    IdContoCosto  VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoRicavo VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCategoriaP  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdGruppoPrv   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Provvigione   DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdIva         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '22',
    FlIvaRC       SMALLINT NOT NULL DEFAULT 0,
    IdIvaRCAcq    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdIvaRCVen    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    -- Unit weights and volume (NULL while unknown).
    PesoLordo     DOUBLE PRECISION,
    PesoNetto     DOUBLE PRECISION,
    UmVolume      VARCHAR(3) COLLATE NOCASE,
    Volume        DOUBLE PRECISION
);
CREATE TABLE ListiniProvv (
    IdListino  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL,
    DataInizio DATETIME,
    DataFine   DATETIME,
    Prezzo     DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0
);
CREATE INDEX ListiniProvv_Prodotto ON ListiniProvv (IdProdotto);
CREATE TABLE IF NOT EXISTS Listini (
    KListino  INTEGER PRIMARY KEY AUTOINCREMENT,
    IdListino VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DsListino VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    IdListinoRif VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisaRif VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto   VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    FlOrigine SMALLINT NOT NULL DEFAULT 0,
    FlCompresoIVA SMALLINT NOT NULL DEFAULT 0,
    FlCopiaSconti SMALLINT NOT NULL DEFAULT 0,
    UNIQUE (IdListino, IdDivisa)
);
CREATE TABLE IF NOT EXISTS ListiniD (
    KListino   INTEGER NOT NULL,
    IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdUm       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DataInizio DATETIME,
    DataFine   DATETIME,
    Prezzo     DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0
);
CREATE INDEX ListiniD_Chiave ON ListiniD (KListino, IdProdotto, IdUm, DataFine);

-- The supplier of every offer-request row is its request's.
UPDATE OfferteForRighe SET IdFornitoreTp = (SELECT T.IdFornitoreTp FROM OfferteForTeste T WHERE T.KOfferteForT = OfferteForRighe.KOfferteForT), IdFornitore = (SELECT T.IdFornitore FROM OfferteForTeste T WHERE T.KOfferteForT = OfferteForRighe.KOfferteForT);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SOFF', '01', 'TipoRigoProdPN=5
TipoRigoProdPO=6
TipoRigoProdDN=1
TipoRigoProdDO=4');
INSERT INTO ArticoliProvv (IdProdotto, DsProdotto, DsProdotto1, IdUm1, DataCreazione) VALUES
('PRV-IMB01', 'Scatola in cartone ondulato 40x30x30', 'Scatola in cartone ondulato 40x30x30', 'PZ', datetime(date('now', 'localtime', '-40 days'))),
('PRV-IMB02', 'Film estensibile trasparente 23 micron', 'Film estensibile trasparente 23 micron', 'RT', datetime(date('now', 'localtime', '-40 days'))),
('PRV-IMB03', 'Nastro adesivo in polipropilene 50 mm', 'Nastro adesivo in polipropilene 50 mm', 'PZ', datetime(date('now', 'localtime', '-40 days'))),
('PRV-BUL01', 'Bullone testa esagonale M8x40 inox', 'Bullone testa esagonale M8x40 inox', 'PZ', datetime(date('now', 'localtime', '-40 days'))),
('PRV-LUB01', 'Olio lubrificante per catene 1 l', 'Olio lubrificante per catene 1 l', 'PZ', datetime(date('now', 'localtime', '-40 days')));
INSERT INTO ListiniProvv (IdListino, IdDivisa, IdProdotto, DataInizio, DataFine, Prezzo, Sconto1) VALUES
('ACQ', 'EUR', 'PRV-IMB01', datetime(date('now', 'localtime', '-30 days')), datetime(date('now', 'localtime', '+335 days')), 1.85, 0),
('ACQ', 'EUR', 'PRV-IMB01', datetime(date('now', 'localtime', '-400 days')), datetime(date('now', 'localtime', '-31 days')), 1.70, 0),
('PUB', 'EUR', 'PRV-IMB01', datetime(date('now', 'localtime', '-30 days')), NULL, 2.90, 5),
('ACQ', 'EUR', 'PRV-IMB02', datetime(date('now', 'localtime', '-30 days')), datetime(date('now', 'localtime', '+335 days')), 12.40, 2),
('ACQ', 'EUR', 'PRV-IMB03', datetime(date('now', 'localtime', '-30 days')), datetime(date('now', 'localtime', '+335 days')), 0.95, 0),
('ACQ', 'EUR', 'PRV-BUL01', datetime(date('now', 'localtime', '-15 days')), datetime(date('now', 'localtime', '+350 days')), 0.22, 0),
('ACQ', 'USD', 'PRV-BUL01', datetime(date('now', 'localtime', '-15 days')), datetime(date('now', 'localtime', '+350 days')), 0.25, 0),
('ACQ', 'EUR', 'PRV-LUB01', datetime(date('now', 'localtime', '-60 days')), datetime(date('now', 'localtime', '+305 days')), 7.80, 3);
INSERT INTO OfferteForTeste (KOfferteForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore, IdDestinazione, IdPagamento) VALUES
(960001, 'QF', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 7, 1, datetime(date('now', 'localtime', '-20 days')), 'FP', '00000004', 0, 'RD'),
(960002, 'QF', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 7, 2, datetime(date('now', 'localtime', '-18 days')), 'FP', '00000006', 0, 'RD'),
(960003, 'QF', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 7, 3, datetime(date('now', 'localtime', '-9 days')), 'FP', '00000006', 0, 'RD'),
(960004, 'QF', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 7, 4, datetime(date('now', 'localtime', '-12 days')), 'FP', '00000005', 0, 'RD'),
(960005, 'QF', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 7, 5, datetime(date('now', 'localtime', '-7 days')), 'FP', '00000008', 0, 'RD');
INSERT INTO OfferteForRighe (KOfferteForT, NumOrdine, TipoRigo, IdProdotto, Descrizione, QuantitaOrd, Prezzo, ImportoNetto, KOfferteForR, IdFornitoreTp, IdFornitore) VALUES
(960001, 1, 5, 'PRV-LUB01', 'Olio lubrificante per catene 1 l', 24, 7.80, 187.20, 960101, 'FP', '00000004'),
(960002, 1, 5, 'PRV-IMB01', 'Scatola in cartone ondulato 40x30x30', 500, 1.85, 925.00, 960201, 'FP', '00000006'),
(960002, 2, 5, 'PRV-IMB02', 'Film estensibile trasparente 23 micron', 40, 12.40, 496.00, 960202, 'FP', '00000006'),
(960002, 3, 6, 'PRV-IMB03', 'Nastro adesivo in polipropilene 50 mm', 12, 0.00, 0.00, 960203, 'FP', '00000006'),
(960002, 4, 1, 'ZC-KITRAC', 'Kit raccordi Zentrova', 5, 18.00, 90.00, 960204, 'FP', '00000006'),
(960003, 1, 5, 'PRV-IMB01', 'Scatola in cartone ondulato 40x30x30', 800, 1.80, 1440.00, 960301, 'FP', '00000006'),
(960004, 1, 1, 'ZC-TERM01', 'Termostato ambiente digitale', 10, 35.00, 350.00, 960401, 'FP', '00000005'),
(960004, 2, 1, 'ZC-VALV12', 'Valvola termostatica 1/2"', 20, 9.50, 190.00, 960402, 'FP', '00000005'),
(960005, 1, 5, 'PRV-BUL01', 'Bullone testa esagonale M8x40 inox', 2000, 0.22, 440.00, 960501, 'FP', '00000008');
INSERT INTO OfferteCliTeste (KOfferteCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente, IdDestinazione, IdPagamento) VALUES (960001, 'OF', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 7, 7, datetime(date('now', 'localtime', '-4 days')), 'CL', '00000001', 0, 'RD');
INSERT INTO OfferteCliRighe (KOfferteCliT, NumOrdine, TipoRigo, IdProdotto, Descrizione, QuantitaOrd, Prezzo, ImportoNetto, KOfferteCliR, IdClienteTp, IdCliente) VALUES
(960001, 1, 5, 'PRV-IMB01', 'Scatola in cartone ondulato 40x30x30', 100, 3.10, 310.00, 960101, 'CL', '00000001');
INSERT INTO ListiniCF (IdContoTp, IdConto, IdProdotto, DataValidita, DataFine, Prezzo, Sconto1) VALUES
('FP', '00000004', 'PRV-LUB01', datetime(date('now', 'localtime', '-60 days')), datetime(date('now', 'localtime', '+305 days')), 7.50, 2),
('FP', '00000006', 'PRV-IMB01', datetime(date('now', 'localtime', '-30 days')), datetime(date('now', 'localtime', '+335 days')), 1.75, 0),
('FP', '00000006', 'PRV-IMB02', datetime(date('now', 'localtime', '-30 days')), datetime(date('now', 'localtime', '+335 days')), 12.00, 0);
INSERT INTO ScontiCM (IdContoTp, IdConto, IdCategoriaP, DataV, DataFine, Sconto1, IdAttivita) VALUES
('FP', '00000006', 'ARR', datetime(date('now', 'localtime', '-30 days')), datetime(date('now', 'localtime', '+335 days')), 4, ''),
('FP', '00000006', 'RIC', datetime(date('now', 'localtime', '-30 days')), datetime(date('now', 'localtime', '+335 days')), 6, 'IND');
INSERT INTO ScontiSI (IdContoTp, IdConto, IdDivisa, DataV, DataFine, ScaglioneDa, ScaglioneA, Sconto1) VALUES
('FP', '00000006', 'EUR', datetime(date('now', 'localtime', '-30 days')), datetime(date('now', 'localtime', '+335 days')), 0, 1000, 0),
('FP', '00000006', 'EUR', datetime(date('now', 'localtime', '-30 days')), datetime(date('now', 'localtime', '+335 days')), 1000, 999999, 2.5);
INSERT INTO ContrattiR (KContrattoT, IdContoTp, IdConto) VALUES
(1, 'FP', '00000006');
