-- The demo's memos: one left open by user 1, one sent to user 1 by user 2.
INSERT INTO PostIN (KPostIN, IdUtente, Data, Ora, IdUtenteDa, Oggetto, Messaggio, vTop, vLeft, vHeight, vWidth,
                    Colore, FlAperta, FlCollegata)
VALUES (1, 1, '2026-12-01 00:00:00', 9.3, 1, 'Da fare', 'Richiamare il cliente per l''offerta.', 110, 260, 180, 200,
        11862015, 1, 0);
INSERT INTO PostIN (KPostIN, IdUtente, Data, Ora, IdUtenteDa, Oggetto, Messaggio, vTop, vLeft, vHeight, vWidth,
                    Colore, FlAperta, FlCollegata)
VALUES (2, 1, '2026-12-02 00:00:00', 14.05, 2, 'Riunione', 'Riunione commerciale giovedì alle 15.', 150, 490, 180,
        200, 16777145, 1, 0);
