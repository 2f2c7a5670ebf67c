-- The demo's login: company DEMO in its own file beside the login database, two users, the
-- password policy and the client's application row. The users' passwords are not here: the first
-- start sets them, scrambled, from what the user gives.
UPDATE Applicazioni SET Moduli = 'BBAS;Base
BMAG;Magazzino
SCOM;Progetti
XCOM;CRM
WLRA;CRM Lirra
SOFF;Offerte
SRAF;Richieste di acquisto
SORF;Ordini fornitori
SOFC;Offerte clienti
SLIS;Listini
SCLV;Causali conto lavoro
SPRB;Produzione
SPRP;Pianificazione produzione
BIDM;Recapiti documenti
BARC;Archiviazione documentale
BAFS;File store' WHERE IdApplicazione = 90;
INSERT INTO Ditte (IdDitta, DsDitta, DriverName, Params, TipoDataBase, Moduli, Varie)
VALUES ('DEMO', 'Lirra Dimostrativa S.r.l.', '', 'DataBase=Aziende/DEMO.db', 5, '90;BBAS
90;BMAG
90;SCOM
90;XCOM
90;WLRA
90;SOFF
90;SRAF
90;SORF
90;SOFC
90;SLIS
90;SCLV
90;SPRB
90;SPRP
90;BIDM
90;BARC
90;BAFS', '');
INSERT INTO GruppiUtenti (IdApplicazione, IdGruppoUtenti, DsGruppoUtenti, Menu) VALUES (90, 0, 'Utenti', '');
INSERT INTO PasswordPolicy (IdPasswordPolicy, LunghezzaMinima, FlComplessita, GiorniValidita, FlCriptate,
                            NumeroDiverse, GiorniLogon)
VALUES (0, 0, 0, 0, 1, 3, 0);
INSERT INTO Utenti (IdUtente, DsUtente, FlAdmin) VALUES (1, 'Amministratore', 1);
INSERT INTO Utenti (IdUtente, DsUtente, FlAdmin) VALUES (2, 'Operatore', 0);
-- The administrator starts with two favourites: the customers and the leads.
INSERT INTO UtentiDitte (IdApplicazione, IdDitta, IdGruppoUtenti, IdUtente, Menu, MenuP) VALUES (90, 'DEMO', 0, 1, '',
'1020;Clienti  (Gestione Contatti & Attività);WLRA0051F;G;Clienti con i loro contatti e le attività;1
1010;Anagrafiche Lead;WLRA0027F;G;Gestione delle anagrafiche dei lead;1');
INSERT INTO UtentiDitte (IdApplicazione, IdDitta, IdGruppoUtenti, IdUtente, Menu) VALUES (90, 'DEMO', 0, 2, '');
-- In the suite's ERP (application 1) the administrator belongs to a group of the demo company; the
-- operator has no group there, so he is no ERP user of the company.
INSERT INTO UtentiDitte (IdApplicazione, IdDitta, IdGruppoUtenti, IdUtente, Menu) VALUES (1, 'DEMO', 1, 1, ''),
(1, 'DEMO', 0, 2, '');
-- Both users' settings rows (no company) carry two utility commands around a separator; both
-- programs come with the X11 applications the install script adds.
INSERT INTO UtentiDitte (IdApplicazione, IdDitta, IdGruppoUtenti, IdUtente, Menu, Opzioni) VALUES (90, '', 0, 1, '',
'[Menu Utilita]
Calcolatrice=xcalc
-0=SEP
Orologio=xclock
');
INSERT INTO UtentiDitte (IdApplicazione, IdDitta, IdGruppoUtenti, IdUtente, Menu, Opzioni) VALUES (90, '', 0, 2, '',
'[Menu Utilita]
Calcolatrice=xcalc
-0=SEP
Orologio=xclock
');
-- Every export kind served by the program's own export library.
INSERT INTO ExportDevices (IdExportDevices, AcrobatLibrary, ExcelLibrary, WordLibrary, HTMLLibrary, TextLibrary)
VALUES (0, 'Quillon4.dll', 'Quillon4.dll', 'Quillon4.dll', 'Quillon4.dll', 'Quillon4.dll');
-- One character-mode printer emulation: the common dot-matrix (ESC/P) sequences.
INSERT INTO Emulazioni (IdTipoEmulazione, DsTipoEmulazione, SetBase, Set10, Set12, Set17, SetG, ResetG, SetS, ResetS)
VALUES (1, 'Epson ESC/P', '1B40', '1B50', '1B4D', '0F', '1B45', '1B46', '1B2D01', '1B2D00');
