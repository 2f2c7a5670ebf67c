#pragma once
// A small company with an address of every kind the e-mail address dialog lists: customers (one with a
// certified address), a supplier, contacts of both, provisional customers (one open, two converted),
// a destination, and delivery recipients (one with three addresses in copy, one of a destination, a
// fax and an obsolete one).

inline const char *const SchemaIndirizzi = R"(
CREATE TABLE Clienti (IdContoTp VARCHAR(2) DEFAULT 'CL', IdConto VARCHAR(8), RagioneSociale VARCHAR(50),
  Localita VARCHAR(50) DEFAULT '', Referente VARCHAR(50) DEFAULT '', EMail VARCHAR(50) DEFAULT '',
  EMailPEC VARCHAR(80) DEFAULT '');
CREATE TABLE Fornitori (IdContoTp VARCHAR(2) DEFAULT 'FO', IdConto VARCHAR(8), RagioneSociale VARCHAR(50),
  Localita VARCHAR(50) DEFAULT '', Referente VARCHAR(50) DEFAULT '', EMail VARCHAR(50) DEFAULT '',
  EMailPEC VARCHAR(80) DEFAULT '');
CREATE TABLE ClientiProvv (IdContoTp VARCHAR(2) DEFAULT 'CP', IdConto VARCHAR(8), RagioneSociale VARCHAR(50),
  Localita VARCHAR(50) DEFAULT '', Referente VARCHAR(50) DEFAULT '', EMail VARCHAR(50) DEFAULT '',
  EMailPEC VARCHAR(80) DEFAULT '', IdCliente VARCHAR(8) DEFAULT '', DataDefStato DATETIME);
CREATE TABLE FornitoriProvv (IdContoTp VARCHAR(2) DEFAULT 'FP', IdConto VARCHAR(8), RagioneSociale VARCHAR(50),
  Localita VARCHAR(50) DEFAULT '', Referente VARCHAR(50) DEFAULT '', EMail VARCHAR(50) DEFAULT '',
  EMailPEC VARCHAR(80) DEFAULT '', IdFornitore VARCHAR(8) DEFAULT '', DataDefStato DATETIME);
CREATE TABLE Destinazioni (IdContoTp VARCHAR(2), IdConto VARCHAR(8), IdDestinazione SMALLINT,
  RagioneSociale VARCHAR(50), Localita VARCHAR(50) DEFAULT '', Referente VARCHAR(50) DEFAULT '',
  EMail VARCHAR(50) DEFAULT '', EMailPEC VARCHAR(80) DEFAULT '');
CREATE TABLE Contatti (IdContoTp VARCHAR(2), IdConto VARCHAR(8), Progressivo SMALLINT, RagioneSociale VARCHAR(50),
  Localita VARCHAR(50) DEFAULT '', EMail VARCHAR(50) DEFAULT '', EMailPEC VARCHAR(80) DEFAULT '');
CREATE TABLE PianoConti (IdContoTp VARCHAR(2), IdConto VARCHAR(10), RagioneSociale VARCHAR(80), Localita VARCHAR(50));
CREATE TABLE IDMCliFor (IdContoTp VARCHAR(2), IdConto VARCHAR(8), IdDestinazione SMALLINT DEFAULT 0,
  FlTipoDocumento SMALLINT DEFAULT 0, FlTipoInvio SMALLINT DEFAULT 0, Recapito VARCHAR(80) DEFAULT '', ElencoCC TEXT,
  FlUtilizzo SMALLINT DEFAULT 0);
INSERT INTO Clienti (IdConto, RagioneSociale, Localita, Referente, EMail, EMailPEC) VALUES
  ('C1', 'Alfa S.r.l.', 'Milano', 'Rossi', 'info@alfa.it', 'alfa@pec.it'),
  ('C2', 'beta S.p.A.', 'Roma', '', 'info@beta.it', ''),
  ('C3', 'Senza posta', 'Torino', '', '', '');
INSERT INTO Fornitori (IdConto, RagioneSociale, Localita, EMail) VALUES ('F1', 'Gamma Acciai', 'Brescia', 'ordini@gamma.it');
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale, Localita, EMail) VALUES
  ('CL', 'C1', 1, 'Bianchi Anna', 'Milano', 'anna@alfa.it'),
  ('FO', 'F1', 1, 'Verdi Luca', 'Brescia', 'luca@gamma.it');
INSERT INTO ClientiProvv (IdConto, RagioneSociale, EMail, IdCliente, DataDefStato) VALUES
  ('P1', 'Nuovo prospetto', 'nuovo@prospetto.it', '', NULL),
  ('P2', 'Convertito con codice', 'conv1@prospetto.it', 'C2', NULL),
  ('P3', 'Convertito con data', 'conv2@prospetto.it', '', '2024-05-01');
INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, RagioneSociale, Localita, EMail) VALUES
  ('CL', 'C1', 1, 'Alfa S.r.l.', 'Lodi', 'magazzino@alfa.it');
INSERT INTO PianoConti VALUES ('CL', 'C1', 'Alfa S.r.l.', 'Milano'), ('CL', 'C2', 'beta S.p.A.', 'Roma');
INSERT INTO IDMCliFor (IdContoTp, IdConto, IdDestinazione, FlTipoDocumento, Recapito, ElencoCC) VALUES
  ('CL', 'C1', 0, 1, 'fatture@alfa.it', 'a@alfa.it;b@alfa.it;;c@alfa.it;'),
  ('CL', 'C1', 1, 0, 'ddt@alfa.it', NULL);
INSERT INTO IDMCliFor (IdContoTp, IdConto, FlTipoDocumento, FlTipoInvio, Recapito) VALUES ('CL', 'C2', 4, 1, '0612345');
INSERT INTO IDMCliFor (IdContoTp, IdConto, FlTipoDocumento, FlUtilizzo, Recapito) VALUES ('CL', 'C2', 12, 1, 'x@beta.it');
)";
