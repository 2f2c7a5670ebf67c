-- The demo's login: company DEMO in its own file beside the login database, two users, the
-- password policy and the client's application row. The users' passwords are not here: the first
-- start sets them, scrambled, from what the user gives.
UPDATE Applicazioni SET Moduli = 'BBAS;Base
XCOM;CRM' WHERE IdApplicazione = 90;
INSERT INTO Ditte (IdDitta, DsDitta, DriverName, Params, TipoDataBase, Moduli, Varie)
VALUES ('DEMO', 'Lirra Dimostrativa S.r.l.', '', 'DataBase=Aziende/DEMO.db', 5, '90;BBAS
90;XCOM', '');
INSERT INTO GruppiUtenti (IdApplicazione, IdGruppoUtenti, DsGruppoUtenti, Menu) VALUES (90, 0, 'Utenti', '');
INSERT INTO PasswordPolicy (IdPasswordPolicy, LunghezzaMinima, FlComplessita, GiorniValidita, FlCriptate,
                            NumeroDiverse, GiorniLogon)
VALUES (0, 0, 0, 0, 1, 3, 0);
INSERT INTO Utenti (IdUtente, DsUtente, FlAdmin) VALUES (1, 'Amministratore', 1);
INSERT INTO Utenti (IdUtente, DsUtente, FlAdmin) VALUES (2, 'Operatore', 0);
INSERT INTO UtentiDitte (IdApplicazione, IdDitta, IdGruppoUtenti, IdUtente, Menu) VALUES (90, 'DEMO', 0, 1, '');
INSERT INTO UtentiDitte (IdApplicazione, IdDitta, IdGruppoUtenti, IdUtente, Menu) VALUES (90, 'DEMO', 0, 2, '');
