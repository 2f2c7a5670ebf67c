-- Cash basis and public-contract references in the demo. The company keeps its accounts on a cash
-- basis (BCSP 01) with one transitory causal for customers' collections. Martinelli & Ferri (FO
-- 00000001) works under a public contract and must deliver its certificate before being paid: this
-- month's invoice APP/01 (head 960500, not yet posted from the invoices) and the journal entry that
-- recorded it (48000) hang on the supplier's reference of the month, blocked, and the two
-- instalments of that entry's open item may not be paid. Cavi Elettrici Gallo need not certify.
-- Keys: invoice heads 960500-960999, instalment rows 7500-7999, journal 48000-49999.

INSERT OR REPLACE INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES
    ('BCSP', '01', 'FlTipoCont=1
FlSemplificataCassa=0'),
    ('BNAP', '01', 'FlBloccaFlPagSospeso=1
FlModBloccoFat=1
FlModBloccoPnc=1'),
    ('BNAP', '00', 'FlAggiornaPagSospeso=2');

INSERT INTO CausaliContab (IdCausale, DsCausale, Segno, FlPartite, FlMovTransitorio, FlMovPartite) VALUES
    ('ITR', 'Incasso transitorio per cassa', 'A', 1, 1, 1),
    ('SAL', 'Stato avanzamento lavori appalto', 'A', 2, 0, 0);

INSERT INTO NAPCliFor (IdContoTp, IdConto, FlCertificazione) VALUES ('FO', '00000001', 1), ('FO', '00000002', 0);
INSERT INTO NAPContratti (IdContoTP, IdConto, Progressivo, DsContratto, FlUtilizzo) VALUES
    ('FO', '00000001', 1, 'Manutenzione impianti scuole comunali', 0);

CREATE TEMP TABLE DemoNap AS
SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER) AS Anno,
       CAST(strftime('%m', 'now', 'localtime') AS INTEGER) AS Mese,
       date('now', 'localtime', 'start of month') || ' 00:00:00' AS Data,
       date('now', 'localtime', 'start of month', '+1 month', '-1 day') || ' 00:00:00' AS Scadenza1,
       date('now', 'localtime', 'start of month', '+2 months', '-1 day') || ' 00:00:00' AS Scadenza2;

INSERT INTO FattureForTeste (KFattForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore,
                             IdPagamento, NumDocEsterno, DataDocEsterno)
SELECT 960500, '', Anno, 0, 960500, Data, 'FO', '00000001', 'RD', 'APP/01', Data FROM DemoNap;
-- The works of the month, as the entry below records them: 1,000.00 and its VAT at 22 %.
INSERT INTO FattureForRighe (KFattForT, NumOrdine, TipoRigo, Descrizione, Quantita, Prezzo, ImportoNetto, ControvaloreNN,
                             IdIva, ImportoLordo) VALUES
    (960500, 1, 1, 'Manutenzione impianti scuole comunali: stato avanzamento lavori', 1, 1000, 1000, 1000, '22', 1000);

-- The entry: the supplier credited for the works, the purchases debited; its journal number follows
-- the year's last, and the balances move with it.
INSERT INTO MovContabiliT (KMovConT, Esercizio, Protocollo, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza,
                           IdCausale, NumRegistro, NumDocumento, DataDocumento, IdOperatore)
SELECT 48000, Anno, (SELECT Progressivo + 1 FROM ProtContabili WHERE Esercizio = Anno), Data, Data, Anno, Mese, 'SAL', 0,
       'APP/01', Data, 1
FROM DemoNap;
UPDATE ProtContabili SET Progressivo = Progressivo + 1 WHERE Esercizio = (SELECT Anno FROM DemoNap);
INSERT INTO MovContabili (KMovCon, KMovConT, Esercizio, Protocollo, NumOrdine, DataMovimento, DataCompetenza, IdCausale,
                          Descrizione2, IdContoTp, IdConto, IdContropartitaTp, IdContropartita, Dare, Avere, DareDivisa,
                          AvereDivisa, IdDivisa, DataCambio, Cambio, EsercizioComp, NumDocumento, DataDocumento, IdOperatore,
                          FlTipoPartita, EsercizioPart, ProtocolloPart, FlSaldoConto)
SELECT 48001, 48000, Anno, (SELECT Protocollo FROM MovContabiliT WHERE KMovConT = 48000), 1024, Data, Data, 'SAL',
       'APP/01 APPALTO', 'FO', '00000001', 'SC', '03010001', 0, 1220, 0, 1220, 'EUR', Data, 1, Anno, 'APP/01', Data, 1,
       2, Anno, 7501, 1
FROM DemoNap
UNION ALL
SELECT 48002, 48000, Anno, (SELECT Protocollo FROM MovContabiliT WHERE KMovConT = 48000), 2048, Data, Data, 'SAL',
       'APP/01 APPALTO', 'SC', '03010001', 'FO', '00000001', 1220, 0, 1220, 0, 'EUR', Data, 1, Anno, 'APP/01', Data, 1,
       0, 0, 0, 1
FROM DemoNap;
INSERT INTO ContiSaldi (IdContoTp, IdConto, Esercizio, DareCorrente, AvereCorrente, SaldoCorrente)
SELECT IdContoTp, IdConto, EsercizioComp, Dare, Avere, Dare - Avere FROM MovContabili WHERE KMovConT = 48000
ON CONFLICT (IdContoTp, IdConto, Esercizio) DO UPDATE SET DareCorrente = DareCorrente + excluded.DareCorrente,
    AvereCorrente = AvereCorrente + excluded.AvereCorrente, SaldoCorrente = SaldoCorrente + excluded.SaldoCorrente;

-- The supplier's open item of the entry: two instalments of 610 by bank transfer, both blocked.
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
                      DataScadenza, Dare, Avere, Esposizione, DareDiv, AvereDiv, EsposizioneDiv, NumDocumento,
                      DataDocumento, DataMovimento, KMovCon, FlPagSospeso)
SELECT 7500, 2, Anno, 7501, 1, 'FO', '00000001', 'BB', Scadenza1, 0, 610, 0, 0, 610, 0, 'APP/01', Data, Data, 48001, 2
FROM DemoNap
UNION ALL
SELECT 7501, 2, Anno, 7501, 2, 'FO', '00000001', 'BB', Scadenza2, 0, 610, 0, 0, 610, 0, 'APP/01', Data, Data, 48001, 2
FROM DemoNap;
UPDATE ProtPartite SET ProgrFornitori = MAX(ProgrFornitori, 7501) WHERE Esercizio = (SELECT Anno FROM DemoNap);

-- The supplier's reference of the month under the contract, blocked by the administrator, with
-- the invoice and its entry.
INSERT INTO NAPMovimentiT (KRifAppalto, IdContoTP, IdConto, Anno, Mese, ProgrContratto, DataCertificazione, FlBloccato,
                           IdOperatoreB)
SELECT 1, 'FO', '00000001', Anno, Mese, 1, NULL, 1, 1 FROM DemoNap;
INSERT INTO NAPMovimentiD (KRifAppalto, FlTipoDocumento, KTestaDoc) VALUES (1, 11, 960500), (1, 999, 48000);

INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'NAPMovimentiT', MAX(IFNULL((SELECT Contatore FROM Contatori WHERE Tabella = 'NAPMovimentiT'), 0), 1);
DROP TABLE DemoNap;
