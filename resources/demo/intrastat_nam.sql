-- Intrastat of the demo: the transaction types of the rules up to 2021 and the natures of those
-- from 2022 with their details (one nature and one detail obsolete), the fields each asks, and the
-- company's field management (BMIN 01; the new rules from the law's own date, 1 January 2022).
-- Public contracts: the references of the Azienda Sanitaria Locale di Lecco (CL 00000110, a public
-- body with its Livorno site as destination 1) by CUP, by CIG and by both, one bound to no account
-- ("NN"), one closed at the end of last year and one suspended; the vehicles of the company, of that
-- customer and of the demo's courier (BRT) for the delivery notes to propose; an invoice causal that
-- asks for a different destination. References are handled on documents and accounts (BBAS 00
-- "FlGesNAM", BNAM 01). Loaded last.

INSERT INTO TipiTransazioni (IdTipoTransazione, DsTipoTransazione, FlUtilizzo, FlTransazioneCes, FlMassaCes,
  FlValoreStatCes, FlTransazioneAcq, FlMassaAcq, FlValoreStatAcq) VALUES
  ('1', 'Acquisto o vendita definitivi', 0, -1, -1, -1, -1, -1, -1),
  ('2', 'Restituzione o sostituzione di merci', 0, -1, -1, 0, -1, -1, 0),
  ('3', 'Aiuti governativi, privati o finanziati dalla UE', 0, -1, -1, -1, -1, -1, -1),
  ('4', 'Operazioni in vista di una lavorazione per conto', 0, -1, -1, 1, -1, -1, 1),
  ('5', 'Operazioni successive alla lavorazione per conto', 0, -1, -1, 1, -1, -1, 1),
  ('7', 'Programmi comuni di difesa', 0, -1, 0, -1, -1, 0, -1),
  ('8', 'Fornitura di materiali in contratti di costruzione', 0, -1, -1, -1, -1, -1, -1),
  ('9', 'Altre transazioni', 0, 2, -1, -1, 2, -1, -1);

INSERT INTO IntraTipiTransazioniT (IdTipoTransazioneT, DsTipoTransazione, FlUtilizzo, FlTransazioneCes,
  FlMassaCes, FlValoreStatCes, FlPaeseOrigCes, FlTransazioneAcq, FlMassaAcq, FlValoreStatAcq) VALUES
  ('A', 'Trasferimento effettivo o previsto della proprieta'' a titolo oneroso', 0, -1, -1, -1, -1, -1, -1, -1),
  ('B', 'Restituzione e sostituzione di merci a titolo gratuito', 0, -1, -1, 0, 0, -1, -1, 0),
  ('C', 'Trasferimento della proprieta'' senza compenso', 0, -1, -1, -1, -1, -1, -1, -1),
  ('D', 'Operazioni in vista di una lavorazione per conto', 0, -1, -1, 1, -1, -1, -1, 1),
  ('E', 'Operazioni successive alla lavorazione per conto', 0, -1, -1, 1, -1, -1, -1, 1),
  ('F', 'Operazioni particolari per fini nazionali', 0, -1, -1, -1, -1, -1, -1, -1),
  ('G', 'Operazioni nel quadro di programmi comuni di difesa', 0, -1, 0, -1, -1, -1, 0, -1),
  ('H', 'Operazioni con contratti di costruzione o ingegneria civile', 0, -1, -1, -1, -1, -1, -1, -1),
  ('I', 'Merci consegnate per rispedizione', 0, 2, -1, -1, -1, 2, -1, -1),
  ('J', 'Vecchia natura, non piu'' ammessa', 1, -1, -1, -1, -1, -1, -1, -1);

INSERT INTO IntraTipiTransazioniD (IdTipoTransazioneT, IdTipoTransazioneD, DsTipoTransazioneD, FlUtilizzo) VALUES
  ('A', '1', 'Acquisto o vendita definitivi', 0),
  ('A', '2', 'Consegna per vendita su approvazione o a prova', 0),
  ('A', '3', 'Baratto', 0),
  ('A', '4', 'Leasing finanziario', 0),
  ('A', '9', 'Altro, vecchio dettaglio non piu'' ammesso', 1),
  ('B', '1', 'Restituzione di merci', 0),
  ('B', '2', 'Sostituzione di merci restituite', 0),
  ('B', '3', 'Sostituzione di merci non restituite', 0),
  ('D', '1', 'Merci destinate a tornare nello Stato di spedizione', 0),
  ('D', '2', 'Merci non destinate a tornare nello Stato di spedizione', 0);

INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BMIN', '01', 'FlTransazioneCes=1
FlNomenclaturaCes=1
FlMassaCes=1
FlValoreStatCes=2
FlRegimeCes=1
FlModoTrasportoCes=2
FlPaeseDestCes=1
FlProvvOrigineCes=1
FlPaeseOrigCes=2
FlTransazioneAcq=1
FlNomenclaturaAcq=1
FlMassaAcq=1
FlValoreStatAcq=2
FlRegimeAcq=1
FlModoTrasportoAcq=2
FlPaeseProvAcq=1
FlPaeseOrigAcq=1
FlProvvDestAcq=1
FlImportoDivisaAcq=2
FlTipoUM=0
FlRifFatturaServRes=1
FlCodServizioServRes=1
FlModErogazioneServRes=1
FlModIncassoServRes=1
FlPaesePagServRes=1
FlRifFatturaServRic=1
FlCodServizioServRic=1
FlModErogazioneServRic=1
FlModIncassoServRic=1
FlPaesePagServRic=1
FlImportoDivisaServRic=2');

INSERT INTO NAMRiferimenti (IdRiferimento, DsRiferimento, FlTipoRif, CodiceCUP, CodiceCIG, IdContoTp, IdConto,
  IdDestinazione, FlStato, DataApertura, DataChiusura) VALUES
  (1, 'Arredi ambulatori - progetto', 0, 'E71B23000120004', '', 'CL', '00000110', 0, 0,
   datetime('now', 'start of year', '-1 year'), NULL),
  (2, 'Fornitura cantiere di Livorno', 1, '', '9A12B3C4D5', 'CL', '00000110', 1, 0,
   datetime('now', 'start of year'), NULL),
  (3, 'Ristrutturazione reparto', 2, 'E71B23000130005', 'A1B2C3D4E5', 'CL', '00000110', 0, 0,
   datetime('now', 'start of year', '-1 year'), NULL),
  (4, 'Convenzione regionale', 2, 'E71B22000990001', 'Z9Y8X7W6V5', 'NN', '', 0, 0,
   datetime('now', 'start of year', '-2 years'), NULL),
  (5, 'Manutenzione anno scorso', 1, '', 'B7C6D5E4F3', 'CL', '00000110', 0, 1,
   datetime('now', 'start of year', '-1 year'), datetime('now', 'start of year', '-1 day')),
  (6, 'Ampliamento sospeso', 0, 'E71B23000140006', '', 'CL', '00000110', 0, 2,
   datetime('now', 'start of year', '-1 year'), NULL);

INSERT INTO NAMAutomezzi (IdAutomezzo, Nominativo, Targa, FlTipo, IdContoTp, IdConto, IdSpedizioniere,
  FlPreferenziale, FlUtilizzo) VALUES
  ('DIT01', 'Marco Bianchi', 'FG123AB', 0, '', '', '', 1, 0),
  ('DIT02', 'Luca Verdi', 'FH456CD', 0, '', '', '', 0, 0),
  ('DIT03', 'Furgone dismesso', 'AB001CD', 0, '', '', '', 0, 1),
  ('ASL01', 'Servizio logistica ASL', 'GA789EF', 1, 'CL', '00000110', '', 1, 0),
  ('BRT01', 'Corriere Espresso Demo', 'GB321GH', 2, '', '', 'BRT', 1, 0);

INSERT INTO CausaliFattCli (IdCausale, DsCausale, FlTipoDocumento, SerieRegistro, FlRicFiscale, FlRichiediDestDiversa)
  VALUES ('FDD', 'Fattura a destinazione diversa', 1, 1, 0, 1);

-- BNAM 01 already holds the bills' grouping setting: the references' switches join it.
INSERT OR IGNORE INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BNAM', '01', 'FlRaggrNAM=0');
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'FlGesNAMSVEN=1' || char(10) || 'FlGesNAMSORC=1' ||
                                    char(10) || 'FlGesNAMSOFC=1' || char(10) || 'FlUtilizzaDestBase=1'
WHERE Modulo = 'BNAM' AND NumConfig = '01';
INSERT OR IGNORE INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BBAS', '00', 'FlGesNAM=1');
UPDATE Configurazioni SET Opzioni = Opzioni || char(10) || 'FlGesNAM=1'
WHERE Modulo = 'BBAS' AND NumConfig = '00' AND Opzioni NOT LIKE '%FlGesNAM=%';
