-- Rights of the demo company: every user may use every program.
INSERT INTO Accessi (IdUtente, Programma, TipoAccesso, Visibilita) VALUES (0, '*', 0, 0);
