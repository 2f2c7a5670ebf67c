-- What the base registries' rules read and copy on the demo company: the chart of accounts with its
-- states and counterparts, the revenue and cost counterparts of the rows, the accounting years, the
-- fixed texts and the descriptions in other languages, the customs tariffs, the recurring services
-- and materials of some accounts, the document recipients of every kind, and the suite CRM's tables
-- an account must be free of before it is deleted. Loaded last: it completes the accounts, the
-- articles and the documents' recipients the other scripts make.

-- The chart of accounts: the general accounts are "SC", and each row carries its state, the date
-- it became obsolete, its alternative and its counterpart account.
UPDATE PianoConti SET IdContoTp = 'SC' WHERE IdContoTp = 'G';

-- The general ledger's accounts, kind "SC" as the chart has them, with their state.
INSERT INTO Conti (IdConto, DsConto, IdMastro, FlTipoConto) VALUES
('0701001', 'Vendite di merci', '0700', 6),
('0701002', 'Vendite di merci dal magazzino di sede', '0700', 6),
('0701003', 'Vendite di merci all''ingrosso', '0700', 6),
('0701004', 'Vendite all''ingrosso dal magazzino di sede', '0700', 6),
('0701005', 'Vendite di merci a clienti nazionali', '0700', 6),
('0701006', 'Vendite a clienti nazionali dal magazzino di sede', '0700', 6),
('0701007', 'Vendite all''ingrosso a clienti nazionali', '0700', 6),
('0701008', 'Vendite all''ingrosso a clienti nazionali dalla sede', '0700', 6),
('0701901', 'Resi e rettifiche su vendite', '0700', 6),
('0702001', 'Ricavi per prestazioni di servizi', '0700', 6),
('0699001', 'Abbuoni e costi forfettari', '0600', 5),
('0799001', 'Ricavi forfettari', '0700', 6),
('0799002', 'Omaggi a clienti', '0700', 6),
('0799003', 'Rimborso spese di trasporto', '0700', 6),
('0799004', 'Rimborso spese di imballo', '0700', 6),
('0799005', 'Rimborso spese di incasso', '0700', 6),
('0799006', 'Spese anticipate in nome del cliente (art. 15)', '0700', 6),
('0799007', 'Rimborso imposta di bollo', '0700', 6),
('0699002', 'Iva su omaggi', '0600', 5),
('0699003', 'Spese di trasporto su acquisti', '0600', 5),
('0699004', 'Spese di imballo su acquisti', '0600', 5),
('0699005', 'Spese di incasso su acquisti', '0600', 5),
('0699006', 'Spese anticipate dai fornitori (art. 15)', '0600', 5),
('0603001', 'Acquisti di materiali di consumo', '0600', 5),
('0603002', 'Acquisti di consumo per il magazzino di sede', '0600', 5),
('0603003', 'Acquisti di consumo dall''industria', '0600', 5),
('0603004', 'Acquisti dall''industria per il magazzino di sede', '0600', 5),
('0603005', 'Acquisti di consumo da fornitori nazionali', '0600', 5),
('0603006', 'Acquisti da fornitori nazionali per la sede', '0600', 5),
('0603007', 'Acquisti dall''industria nazionale', '0600', 5),
('0603008', 'Acquisti dall''industria nazionale per la sede', '0600', 5),
('0603901', 'Resi e rettifiche su acquisti', '0600', 5),
('0604001', 'Lavorazioni presso terzi: tornitura', '0600', 5),
('0604002', 'Lavorazioni presso terzi: verniciatura', '0600', 5),
('0801001', 'Centro di ricavo commerciale', '0800', 9),
('0801002', 'Centro di costo acquisti', '0800', 9);
UPDATE Conti SET IdStato = 10, DataObsoleto = date('now', 'localtime', 'start of year', '-1 day') || ' 00:00:00',
IdContoAlter = '0601001' WHERE IdConto = '0699999';
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale, IdStato, DataObsoleto, IdContoAlter)
SELECT 'SC', IdConto, DsConto, IdStato, DataObsoleto, IdContoAlter FROM Conti;

-- Customers and suppliers in the chart as in their registries; the wholesalers' sales go to their
-- own revenue account.
UPDATE Clienti SET IdContropartita = '0701003' WHERE IdConto IN ('00000001', '00000003', '00000004');
UPDATE PianoConti SET
IdStato = (SELECT A.IdStato FROM Clienti A WHERE A.IdConto = PianoConti.IdConto),
DataObsoleto = (SELECT A.DataObsoleto FROM Clienti A WHERE A.IdConto = PianoConti.IdConto),
IdContoAlter = (SELECT A.IdContoAlter FROM Clienti A WHERE A.IdConto = PianoConti.IdConto),
IdContropartita = (SELECT A.IdContropartita FROM Clienti A WHERE A.IdConto = PianoConti.IdConto)
WHERE IdContoTp = 'CL';
UPDATE PianoConti SET
IdStato = (SELECT A.IdStato FROM Fornitori A WHERE A.IdConto = PianoConti.IdConto),
DataObsoleto = (SELECT A.DataObsoleto FROM Fornitori A WHERE A.IdConto = PianoConti.IdConto),
IdContoAlter = (SELECT A.IdContoAlter FROM Fornitori A WHERE A.IdConto = PianoConti.IdConto),
IdContropartita = (SELECT A.IdContropartita FROM Fornitori A WHERE A.IdConto = PianoConti.IdConto)
WHERE IdContoTp = 'FO';

-- Account states below the blocked one, each with the message a document shows; the last asks
-- for the alternative account.
INSERT INTO StatoConti (IdStato, DsStato, Messaggio, FlContoAlter) VALUES
(1, 'Da verificare', 'Dati fiscali da verificare con l''amministrazione', 0),
(2, 'Solleciti in corso', 'Solleciti di pagamento in corso: verificare prima di spedire', 0),
(3, 'Fido superato', 'Fido superato: concordare un pagamento anticipato', 0),
(4, 'Contenzioso', 'Pratica in contenzioso: solo su autorizzazione della direzione', 0),
(5, 'Nuovo conto', 'Nuovo conto: controllare condizioni di pagamento e listino', 0),
(6, 'Riservato', '', 0),
(7, 'Sospeso', 'Conto sospeso temporaneamente', 0),
(8, 'In chiusura', 'Conto in chiusura', 1);

-- Revenue and cost kinds of the rows.
CREATE TABLE TipiRicavo (
    IdTipoRicavo VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTipoRicavo VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo   SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO TipiRicavo VALUES ('MER', 'Vendita merci', 0), ('SER', 'Prestazioni di servizi', 0);
CREATE TABLE TipiCosto (
    IdTipoCosto VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTipoCosto VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo  SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO TipiCosto VALUES ('CON', 'Materiali di consumo', 0), ('LAV', 'Lavorazioni esterne', 0);
UPDATE Articoli SET IdTipoRicavo = 'MER', IdTipoCosto = 'CON';

-- The counterparts of a row by its kind, the account's ledger group and activity and the
-- warehouse: for sales of goods and consumables bought, every combination, from the one for all
-- to the one for the customers' group, wholesale and the main warehouse (1).
CREATE TABLE Contropartite (
    IdTipo        VARCHAR(3) COLLATE NOCASE NOT NULL,
    IdMastro      VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAttivita    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino   INTEGER NOT NULL DEFAULT 0,
    IdConto       VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoStorno VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCCR    VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVoceCR      VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCommessa    VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdTipo, IdMastro, IdAttivita, IdMagazzino)
);
INSERT INTO Contropartite (IdTipo, IdMastro, IdAttivita, IdMagazzino, IdConto, IdContoStorno, IdContoCCR, IdVoceCR) VALUES
('MER', '', '', 0, '0701001', '0701901', '0801001', 'VEN'),
('MER', '', '', 1, '0701002', '0701901', '0801001', 'VEN'),
('MER', '', 'ING', 0, '0701003', '0701901', '0801001', 'VEN'),
('MER', '', 'ING', 1, '0701004', '0701901', '0801001', 'VEN'),
('MER', '0200', '', 0, '0701005', '0701901', '0801001', 'VEN'),
('MER', '0200', '', 1, '0701006', '0701901', '0801001', 'VEN'),
('MER', '0200', 'ING', 0, '0701007', '0701901', '0801001', 'VEN'),
('MER', '0200', 'ING', 1, '0701008', '0701901', '0801001', 'VEN'),
('SER', '', '', 0, '0702001', '0701901', '0801001', 'SRV');
CREATE TABLE ContiCosto (
    IdTipo        VARCHAR(3) COLLATE NOCASE NOT NULL,
    IdMastro      VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAttivita    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino   INTEGER NOT NULL DEFAULT 0,
    IdConto       VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoStorno VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCCR    VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVoceCR      VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCommessa    VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdTipo, IdMastro, IdAttivita, IdMagazzino)
);
INSERT INTO ContiCosto (IdTipo, IdMastro, IdAttivita, IdMagazzino, IdConto, IdContoStorno, IdContoCCR, IdVoceCR) VALUES
('CON', '', '', 0, '0603001', '0603901', '0801002', 'ACQ'),
('CON', '', '', 1, '0603002', '0603901', '0801002', 'ACQ'),
('CON', '', 'IND', 0, '0603003', '0603901', '0801002', 'ACQ'),
('CON', '', 'IND', 1, '0603004', '0603901', '0801002', 'ACQ'),
('CON', '0400', '', 0, '0603005', '0603901', '0801002', 'ACQ'),
('CON', '0400', '', 1, '0603006', '0603901', '0801002', 'ACQ'),
('CON', '0400', 'IND', 0, '0603007', '0603901', '0801002', 'ACQ'),
('CON', '0400', 'IND', 1, '0603008', '0603901', '0801002', 'ACQ'),
('LAV', '', '', 0, '0604001', '0603901', '0801002', 'LAV');

-- The order of the sources of a row's accounts: the general rule, and the sales invoices', which
-- prefer the customer's own counterpart to the causal's.
CREATE TABLE ConfigContiCR (
    FlTipoDocumento SMALLINT NOT NULL,
    IdCausale       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlLivello01     SMALLINT NOT NULL DEFAULT 0,
    FlLivello02     SMALLINT NOT NULL DEFAULT 0,
    FlLivello03     SMALLINT NOT NULL DEFAULT 0,
    FlLivello04     SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (FlTipoDocumento, IdCausale)
);
INSERT INTO ConfigContiCR VALUES (-1, '', 1, 2, 3, 4), (1, '', 1, 3, 2, 4);
-- The fixed codes the last source gives.
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'IdRicavoForfait=0799001' || char(13) ||
char(10) || 'IdCostoForfait=0699001' WHERE Modulo = 'BBAS' AND NumConfig = '03';
-- The accounts of gifts and expenses the document totals post to (the "F" ones on the purchase
-- side), the VAT code of the amounts excluded from VAT and the account of virtual stamp duty.
UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'IdContoOmaggi=0799002' || char(13) ||
char(10) || 'IdIvaOmaggi=0699002' || char(13) || char(10) || 'IdSpTrasporto=0799003' || char(13) || char(10) ||
'IdSpImballo=0799004' || char(13) || char(10) || 'IdSpIncasso=0799005' || char(13) || char(10) ||
'IdSpArt15=0799006' || char(13) || char(10) || 'IdIvaArt15=E15' || char(13) || char(10) ||
'IdSpBolliVirtuali=0799007' || char(13) || char(10) || 'IdSpTrasportoF=0699003' || char(13) || char(10) ||
'IdSpImballoF=0699004' || char(13) || char(10) || 'IdSpIncassoF=0699005' || char(13) || char(10) ||
'IdSpArt15F=0699006' WHERE Modulo = 'BBAS' AND NumConfig = '03';

-- The phases of the subcontractors' work, with the cost account of each.
CREATE TABLE CLVFasi (
    IdFase       VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsFase       VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCosto VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo   SMALLINT NOT NULL DEFAULT 0,
    FlFaseEsterna SMALLINT NOT NULL DEFAULT 0,
    FlFaseCapacita SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO CLVFasi (IdFase, DsFase, IdContoCosto, FlUtilizzo) VALUES ('TOR', 'Tornitura', '0604001', 0), ('VER', 'Verniciatura a polvere', '0604002', 0),
('ZIN', 'Zincatura a caldo', '', 0);

-- The products' revenue and cost accounts.
UPDATE Articoli SET IdContoCosto = '0601001', IdContoRicavo = '0701001';

-- Accounting years: the first is closed.
UPDATE ProtContabili SET FlChiusura = 1, DataStGiornale = DataFine
WHERE Esercizio = (SELECT MIN(Esercizio) FROM ProtContabili);

-- Fixed texts of the documents, some also in English (language 4) and French (2).
CREATE TABLE VociFisse (
    IdVoceFissa INTEGER NOT NULL PRIMARY KEY,
    DsVoceFissa VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT ''
);
INSERT INTO VociFisse VALUES (1, 'Fattura'), (2, 'Nota di credito'), (3, 'Documento di trasporto'),
(4, 'Conferma d''ordine'), (5, 'Offerta'), (6, 'Pagina'), (7, 'Totale documento'), (8, 'Scadenze'),
(9, 'Coordinate bancarie'), (10, 'Contributo ambientale CONAI assolto ove dovuto');
CREATE TABLE VociFisseLingua (
    IdVoceFissa INTEGER NOT NULL,
    IdLingua    SMALLINT NOT NULL,
    DsVoceFissa VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdVoceFissa, IdLingua)
);
INSERT INTO VociFisseLingua VALUES (1, 4, 'Invoice'), (2, 4, 'Credit note'), (3, 4, 'Delivery note'),
(4, 4, 'Order confirmation'), (5, 4, 'Quotation'), (6, 4, 'Page'), (7, 4, 'Document total'), (1, 2, 'Facture'),
(2, 2, 'Avoir'), (6, 2, 'Page');

-- Descriptions of codes in the customers' languages.
INSERT INTO DescrLingua (Tabella, Codice, IdLingua, Descrizione) VALUES ('Pagamenti', 'RD', 4, 'Direct remittance'),
('Pagamenti', 'RD30', 4, 'Direct remittance 30 days'), ('Pagamenti', 'RB', 4, 'Bank receipt 30-60-90 days'),
('Pagamenti', 'BB60', 4, 'Bank transfer 60 days end of month'), ('Pagamenti', 'RD', 2, 'Remise directe'),
('Porti', 'FR', 4, 'Carriage paid'), ('Porti', 'AS', 4, 'Carriage forward'), ('Attivita', 'ING', 4, 'Wholesale'),
('Attivita', 'DET', 4, 'Retail'), ('Articoli', 'LED-P60', 4, 'LED panel 60x60'),
('Articoli', 'UPS-1000', 4, 'Uninterruptible power supply 1000 VA');

-- Customs tariffs of the goods the company trades.
CREATE TABLE TariffeDogana (
    IdTariffa  VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTariffa  VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0
);
INSERT INTO TariffeDogana VALUES ('85444993', 'Conduttori elettrici isolati per tensioni fino a 80 V', 0),
('85444995', 'Conduttori elettrici isolati per tensioni fino a 1000 V', 0),
('85362010', 'Interruttori automatici per correnti fino a 63 A', 0),
('94054099', 'Apparecchi di illuminazione elettrici', 0), ('85044030', 'Convertitori statici (gruppi di continuità)', 0),
('85311030', 'Apparecchi elettrici di segnalazione acustica o visiva', 0), ('85444991', 'Fili e cavi (voce soppressa)', 1);

-- Recurring services invoiced to some customers; the counter is past the last one.
CREATE TABLE PAPrestazioniRicorrenti (
    KPrestazione     INTEGER NOT NULL PRIMARY KEY,
    IdContoTp        VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto          VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    NumOrdine        SMALLINT NOT NULL DEFAULT 0,
    IdPrestazione    VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    DsPrestazione    VARCHAR(100) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita         DECIMAL(18,3) NOT NULL DEFAULT 0,
    Prezzo           DECIMAL(18,4) NOT NULL DEFAULT 0,
    FlPeriodicita    SMALLINT NOT NULL DEFAULT 0,
    DataInizio       DATETIME,
    DataObsolescenza DATETIME,
    KPrestazioneR    INTEGER NOT NULL DEFAULT 0,
    KMovManodoperaR  INTEGER NOT NULL DEFAULT 0,
    Note             TEXT COLLATE NOCASE
);
INSERT INTO PAPrestazioniRicorrenti (KPrestazione, IdContoTp, IdConto, NumOrdine, IdPrestazione, DsPrestazione, Quantita,
Prezzo, FlPeriodicita, DataInizio, DataObsolescenza, KPrestazioneR, KMovManodoperaR, Note) VALUES
(1, 'CL', '00000001', 1, 'MAN-IMP', 'Manutenzione programmata impianto elettrico', 1, 180, 3,
 date('now', 'localtime', '-400 days') || ' 00:00:00', NULL, 0, 0, 'Visita trimestrale con verifica differenziali'),
(2, 'CL', '00000001', 2, 'VER-QDR', 'Verifica semestrale quadri elettrici', 2, 95, 6,
 date('now', 'localtime', '-400 days') || ' 00:00:00', NULL, 0, 0, NULL),
(3, 'CL', '00000001', 3, 'ASS-UPS', 'Canone assistenza gruppo di continuità', 1, 240, 12,
 date('now', 'localtime', '-800 days') || ' 00:00:00', date('now', 'localtime', '-30 days') || ' 00:00:00', 0, 0,
 'Sostituito dal contratto di manutenzione'),
(4, 'CL', '00000003', 1, 'MAN-IMP', 'Manutenzione programmata impianto elettrico', 1, 150, 3,
 date('now', 'localtime', '-200 days') || ' 00:00:00', NULL, 0, 0, NULL),
(5, 'CL', '00000004', 1, 'ASS-UPS', 'Canone assistenza gruppo di continuità', 1, 240, 12,
 date('now', 'localtime', '-100 days') || ' 00:00:00', date('now', 'localtime', '+265 days') || ' 00:00:00', 0, 0, NULL);
INSERT INTO Contatori (Tabella, Contatore) VALUES ('PAPrestazioniRicorrenti', 5);

-- Materials some customers hand over for work on their behalf, and those some subcontractors hold.
CREATE TABLE CLAMaterialiCliente (
    IdCliente  VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdVariante VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdCliente, IdProdotto, IdVariante)
);
INSERT INTO CLAMaterialiCliente VALUES ('00000001', 'CAV-0150', '', 0), ('00000001', 'CAV-0250', '', 0),
('00000001', 'TUB-G20', '', 1), ('00000003', 'QDR-0412', '', 0);
CREATE TABLE PRDMaterialiTerzista (
    IdFornitore VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdProdotto  VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdVariante  VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    FlUtilizzo  SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdFornitore, IdProdotto, IdVariante)
);
INSERT INTO PRDMaterialiTerzista VALUES ('00000002', 'QDR-0412', '', 0), ('00000002', 'SCA-DER', '', 0),
('00000005', 'INT-MAG16', '', 0);

-- Professional-fee invoices (101) and account statements (300) to some of the customers that receive
-- their invoices by e-mail (among the first 120 and the first 60), at the same address.
INSERT OR IGNORE INTO IDMCliFor (IdContoTp, IdConto, IdDestinazione, FlTipoDocumento, Nominativo, FlTipoInvio, Recapito,
ElencoCC, IdTesto, FlUtilizzo, FlRecapitoDefault)
SELECT IdContoTp, IdConto, IdDestinazione, 101, Nominativo, FlTipoInvio, Recapito, ElencoCC, '', 0, 0 FROM IDMCliFor
WHERE IdContoTp = 'CL' AND FlTipoDocumento = 1 AND IdDestinazione = 0 AND FlTipoInvio = 0 AND IdConto <= '00000120';
INSERT OR IGNORE INTO IDMCliFor (IdContoTp, IdConto, IdDestinazione, FlTipoDocumento, Nominativo, FlTipoInvio, Recapito,
ElencoCC, IdTesto, FlUtilizzo, FlRecapitoDefault)
SELECT IdContoTp, IdConto, IdDestinazione, 300, Nominativo, FlTipoInvio, Recapito, NULL, '', 0, 0 FROM IDMCliFor
WHERE IdContoTp = 'CL' AND FlTipoDocumento = 1 AND IdDestinazione = 0 AND FlTipoInvio = 0 AND IdConto <= '00000060';

-- The suite CRM's commitments, opportunities and profiling of the accounts.
CREATE TABLE CTM_Impegni (
    KImpegno    INTEGER NOT NULL PRIMARY KEY,
    IdContoTp   VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DataImpegno DATETIME,
    DsImpegno   VARCHAR(100) COLLATE NOCASE NOT NULL DEFAULT ''
);
INSERT INTO CTM_Impegni VALUES (1, 'CL', '00000003', date('now', 'localtime', '+7 days') || ' 00:00:00',
'Sopralluogo per ampliamento impianto');
CREATE TABLE CTM_Opportunita (
    KOpportunita  INTEGER NOT NULL PRIMARY KEY,
    IdContoTp     VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto       VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DsOpportunita VARCHAR(100) COLLATE NOCASE NOT NULL DEFAULT '',
    Importo       DECIMAL(18,2) NOT NULL DEFAULT 0,
    DataPrevista  DATETIME
);
INSERT INTO CTM_Opportunita VALUES
(1, 'CL', '00000001', 'Rifacimento illuminazione capannone con pannelli LED', 18500,
 date('now', 'localtime', '+60 days') || ' 00:00:00'),
(2, 'CL', '00000001', 'Fornitura gruppi di continuità per la sala server', 6200,
 date('now', 'localtime', '+90 days') || ' 00:00:00');
CREATE TABLE CTM_Profilazione (
    IdContoTp  VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto    VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdProfilo  VARCHAR(10) COLLATE NOCASE NOT NULL,
    Valore     VARCHAR(100) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdContoTp, IdConto, IdProfilo)
);
INSERT INTO CTM_Profilazione VALUES ('CL', '00000001', 'SETTORE', 'Impiantistica industriale'),
('CL', '00000001', 'DIMENS', 'Oltre 50 addetti'), ('CL', '00000002', 'SETTORE', 'Edilizia residenziale');
CREATE TABLE CTM_ProfilazioneAss (
    IdContoTp  VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto    VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdProfilo  VARCHAR(10) COLLATE NOCASE NOT NULL,
    IdUtente   INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (IdContoTp, IdConto, IdProfilo)
);
INSERT INTO CTM_ProfilazioneAss VALUES ('CL', '00000001', 'SETTORE', 1);
CREATE TABLE CTM_ProfilazioneCont (
    IdContoTp   VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto     VARCHAR(8) COLLATE NOCASE NOT NULL,
    Progressivo SMALLINT NOT NULL,
    IdProfilo   VARCHAR(10) COLLATE NOCASE NOT NULL,
    Valore      VARCHAR(100) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdContoTp, IdConto, Progressivo, IdProfilo)
);
INSERT INTO CTM_ProfilazioneCont VALUES ('CL', '00000001', 1, 'RUOLO', 'Responsabile acquisti');

-- What weighs on an account's credit position: a customer's orders, delivery notes, invoices and
-- uncovered amounts; a supplier's invoices.
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SBAS', '02', 'FlOrdiniC=1
FlDdtC=1
FlFattureC=1
FlScopertoC=1
FlOrdiniF=0
FlDdtF=0
FlFattureF=1
FlScopertoF=0');

-- Area managers: one agent heads the northern area, and the company keeps them off documents.
INSERT INTO Agenti (IdAgente, DsAgente, FlTipoAgente, FlUtilizzo) VALUES ('011', 'Rinaldi Fabio (capoarea Nord)', 2, 0);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BPRA', '01', 'FlCapoArea=1');
