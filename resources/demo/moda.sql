-- The apparel module's data (module "MBAS", off in the demo's module list): what a company with the
-- module switched on reads. The technicians' workwear of the demo's sector "AL": a colour (width 3)
-- and a fabric (width 4) with their barcode parts, the size-grid type "TG" with the letter grid LET
-- (S to XL) and the numeric grid NUM (38 to 48, with their US equivalents); the demo's own sectors
-- take the colour alone. A jacket priced by size and trousers priced by variant, each in a season;
-- variant codes as the rule makes them (sector, colour and fabric in fixed slots); the variants'
-- barcodes composed from the kind-0 licence 8009876 (product numbers 001 and 002 in use, the counter at 2)
-- with their EAN-13 check digits; two kinds of season with their order periods; two suppliers'
-- prefixes; the size-grid detail tables stay empty until a document is registered.
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('MBAS', '01',
    'MaxDimensioni=2' || char(13) || char(10) ||
    'TipoCalcoloBarcode=1' || char(13) || char(10) || 'TipoBarcode=1' || char(13) || char(10) ||
    'LenBCProdotto=10' || char(13) || char(10) || 'FlGesStagione=1' || char(13) || char(10) ||
    'FlCheckStORC=1' || char(13) || char(10) || 'FlCheckStArt=1' || char(13) || char(10) ||
    'RicVarianteLiv1=1' || char(13) || char(10) || 'RicVarianteLiv2=2');
INSERT OR IGNORE INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SPKG', '01', 'FlPackingPerCollo=1');
INSERT INTO VMDimensioniT (IdDimensioneT, DsDimensioneT, FlTipoStruttura, Lunghezza, Titolo) VALUES
    ('COL', 'Colore', 0, 3, 'Colore'),
    ('TES', 'Tessuto', 0, 4, 'Tessuto'),
    ('TG', 'Taglie', 1, 0, 'Taglie');
INSERT INTO VMDimensioni (IdDimensioneT, IdDimensione, DsDimensione, Barcode) VALUES
    ('COL', 'BLU', 'Blu Zentrova', '1'),
    ('COL', 'GRI', 'Grigio antracite', '2'),
    ('COL', 'ARA', 'Arancio alta visibilità', '3'),
    ('TES', 'COTO', 'Cotone massaua', '1'),
    ('TES', 'POLI', 'Poliestere/cotone', '2'),
    ('TG', 'LET', 'Taglie in lettere', ''),
    ('TG', 'NUM', 'Taglie numeriche', '');
INSERT INTO VMDimensioniDSC (IdDimensioneD, DsDimensioneD, Barcode) VALUES
    ('S', 'S', '1'), ('M', 'M', '2'), ('L', 'L', '3'), ('XL', 'XL', '4'),
    ('38', '38', '5'), ('40', '40', '6'), ('42', '42', '7'), ('44', '44', '8'), ('46', '46', '9'), ('48', '48', '0'),
    ('US4', '4', ''), ('US6', '6', ''), ('US8', '8', ''), ('US10', '10', ''), ('US12', '12', ''), ('US14', '14', '');
INSERT INTO VMNazioniTaglie (IdNazioneTaglia, DsNazioneTaglia) VALUES ('IT', 'Italia'), ('US', 'Stati Uniti');
INSERT INTO VMDimensioniDC (IdDimensioneD, IdNazioneTaglia, IdDimensioneDC) VALUES
    ('38', 'US', 'US4'), ('40', 'US', 'US6'), ('42', 'US', 'US8'), ('44', 'US', 'US10'), ('46', 'US', 'US12'),
    ('48', 'US', 'US14');
INSERT INTO VMDimensioniD (IdDimensioneT, IdDimensione, NumSequenza, IdDimensioneD) VALUES
    ('TG', 'LET', 1, 'S'), ('TG', 'LET', 2, 'M'), ('TG', 'LET', 3, 'L'), ('TG', 'LET', 4, 'XL'),
    ('TG', 'NUM', 1, '38'), ('TG', 'NUM', 2, '40'), ('TG', 'NUM', 3, '42'), ('TG', 'NUM', 4, '44'),
    ('TG', 'NUM', 5, '46'), ('TG', 'NUM', 6, '48');
INSERT INTO VMSettori (IdSettore, DsSettore, IdDimensioneT) VALUES ('AL', 'Abbigliamento da lavoro', 'TG');
INSERT INTO VMSettoriD (IdSettore, NumSequenza, IdDimensioneT) VALUES
    ('AL', 1, 'COL'), ('AL', 2, 'TES'), ('AL', 3, 'TG'),
    ('RIS', 1, 'COL'), ('CLI', 1, 'COL'), ('RIC', 1, 'COL');
INSERT INTO VMStagioniTipi (IdStagioneTipo, DsStagioneTipo) VALUES ('PE', 'Primavera/Estate'), ('AI', 'Autunno/Inverno');
INSERT INTO VMStagioni (IdStagione, DsStagione, IdStagioneTipo, FlUtilizzo, FlRiordino, DataInizio, DataFine,
                        DataInizioOrdini, DataFineOrdini, DataInizioOrdiniFor, DataFineOrdiniFor) VALUES
    (1, 'Primavera/Estate 2026', 'PE', 0, 1, '2026-03-01 00:00:00', '2026-08-31 00:00:00',
     '2025-09-01 00:00:00', '2025-12-31 00:00:00', '2025-07-01 00:00:00', '2025-10-31 00:00:00'),
    (2, 'Autunno/Inverno 2026', 'AI', 0, 0, '2026-09-01 00:00:00', '2027-02-28 00:00:00',
     '2026-01-15 00:00:00', '2026-05-31 00:00:00', '2026-01-01 00:00:00', '2026-04-30 00:00:00');
INSERT INTO Articoli (IdProdotto, DsProdotto, DsProdotto1, IdMarchio, IdSettore, IdDimensione, IdStagione, FlStagionale,
                      FlTipoGestionePrezzo, Prezzo, DataCreazione) VALUES
    ('AB-GIUB01', 'Giubbino tecnico Zentrova', 'Giubbino tecnico Zentrova', 'ZEN', 'AL', 'LET', 2, 0, 2, 89, datetime(date('now', 'localtime', '-200 days'))),
    ('AB-PANT01', 'Pantalone da lavoro multitasche', 'Pantalone da lavoro multitasche', 'ZEN', 'AL', 'NUM', 1, 1, 1, 49, datetime(date('now', 'localtime', '-200 days')));
INSERT INTO VMVariantiStr (IdVariante, NumSequenza, IdDimensioneT, IdDimensione) VALUES
    ('ALBLUCOTO', 1, 'COL', 'BLU'), ('ALBLUCOTO', 2, 'TES', 'COTO'),
    ('ALGRIPOLI', 1, 'COL', 'GRI'), ('ALGRIPOLI', 2, 'TES', 'POLI'),
    ('ALARACOTO', 1, 'COL', 'ARA'), ('ALARACOTO', 2, 'TES', 'COTO');
INSERT INTO VariantiArticoli (IdProdotto, IdVariante, DsVariante, FlUtilizzo) VALUES
    ('AB-GIUB01', 'ALBLUCOTO', 'Blu Zentrova cotone', 0),
    ('AB-GIUB01', 'ALARACOTO', 'Arancio alta visibilità cotone', 0),
    ('AB-PANT01', 'ALBLUCOTO', 'Blu Zentrova cotone', 0),
    ('AB-PANT01', 'ALGRIPOLI', 'Grigio antracite poliestere', 1);
-- Composed barcodes number their products under a licence of kind 0: the product's code is the
-- licence and its number ("LenBCProdotto" 10 digits), the variant's barcode that code, the colour's
-- and the fabric's parts and the check digit.
INSERT INTO ProtBarcode (NumLicenza, TipoCodice, NumOrdine, Progressivo) VALUES ('8009876', 0, 1, 2);
INSERT INTO ArticoliCliFor (IdContoTp, IdConto, IdProdotto, DsCodProdotto, DsProdottoCF, TipoCodice, FlUtilizzo, IdUmProdotto) VALUES
    ('MG', '', 'AB-GIUB01', '8009876001', '', 0, 0, ''), ('MG', '', 'AB-PANT01', '8009876002', '', 0, 0, '');
INSERT INTO VMVariantiBC (IdProdotto, IdVariante, IdDimensioneD, IdContoTp, IdConto, TipoCodice, DsCodProdotto, DsBarcode) VALUES
    ('AB-GIUB01', 'ALBLUCOTO', '', 'MG', '', 1, '8009876001113', '8009876001113'),
    ('AB-GIUB01', 'ALARACOTO', '', 'MG', '', 1, '8009876001328', '8009876001328'),
    ('AB-PANT01', 'ALBLUCOTO', '', 'MG', '', 1, '8009876002110', '8009876002110'),
    ('AB-PANT01', 'ALGRIPOLI', '', 'MG', '', 1, '8009876002219', '8009876002219');
INSERT INTO VMVariantiSCM (IdProdotto, IdVariante, IdListino, Prezzo) VALUES
    ('AB-PANT01', 'ALBLUCOTO', '', 52), ('AB-PANT01', 'ALGRIPOLI', '', 54.5),
    ('AB-GIUB01', 'ALARACOTO', '', 96);
INSERT INTO VMDimensioniSCM (IdProdotto, IdDimensioneT, IdDimensione, IdDimensioneD, IdListino, Prezzo) VALUES
    ('AB-GIUB01', '', '', 'XL', '', 94), ('AB-GIUB01', 'COL', 'ARA', 'XL', '', 99);
INSERT INTO VMFornitoriSigle (IdConto, Sigla, FlTipoCalcolo, Progressivo, FlUtilizzo) VALUES
    ('00000002', 'ZT', 1, 0, 0), ('00000003', 'CB', 3, 41, 0);
-- The variants' barcodes and the products' codes take their keys from the counters: past the rows
-- written here.
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'VMVariantiBC', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'VMVariantiBC'), 0), IFNULL(MAX(KVMVariantiBC), 0))
FROM VMVariantiBC;
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'ArticoliCliFor', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'ArticoliCliFor'), 0), IFNULL(MAX(KArtCF), 0))
FROM ArticoliCliFor;
