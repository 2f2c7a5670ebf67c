-- The posting of the agents' collections: the causal "INC" posts one customer line per customer,
-- payment kind and reference of a day against the day's cash and cheque summaries (its counterpart
-- from the options, no line per collection); its cheque account is its own, the cash and
-- write-off accounts the company's. Agent A02 (Bassi Marco, no device yet) has neither a causal
-- nor a cash account: his collections take the configuration's causal and the company's cash.
-- Two open instalments of this year's invoices to customers of agent A01 wait to be collected.
-- Loaded last, after the accounts, the causals and the sales force.

UPDATE CausaliContab SET Segno = 'A', FlPartite = 1, FlMovPartite = 2, FormatoDsRigo = 'INC. [NUMDOCUMENTO]',
    Opzioni = 'FlContropartitaIncPag=0' || char(13) || char(10) || 'FlTipoContIncPag=0'
WHERE IdCausale = 'INC';

INSERT OR IGNORE INTO Conti (IdConto, DsConto, IdMastro, FlTipoConto, FlContAnalitica) VALUES
    ('01010002', 'Cassa assegni', '0101', 1, 0);
INSERT OR IGNORE INTO PianoConti (IdContoTp, IdConto, RagioneSociale, FlTipoConto) VALUES
    ('SC', '01010002', 'Cassa assegni', 1);
INSERT INTO CausaliContabCF (IdCausale, NomeCampo, ValoreCampo) VALUES
    ('INC', 'IdCassaAssegni', '01010002');

INSERT INTO Agenti (IdAgente, DsAgente, FlTipoAgente) VALUES ('A02', 'Bassi Marco', 1);
INSERT INTO FVAgenti (IdAgente, IdAutomezzo, IdContoIncassi, IdCausaleRegInc) VALUES ('A02', '', '', '');

INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
                      DataScadenza, Dare, Avere, DareDiv, AvereDiv, IdDivisa, Cambio, NumDocumento, DataDocumento,
                      DataMovimento, IdAgente1, IdPagamento)
SELECT 986001, 1, CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 9101, 1, 'CL', '00000001', 'RB',
       date('now', 'localtime', 'start of year', '+2 months') || ' 00:00:00', 732, 0, 732, 0, 'EUR', 1, '9101',
       date('now', 'localtime', 'start of year', '+1 month') || ' 00:00:00',
       date('now', 'localtime', 'start of year', '+1 month') || ' 00:00:00', 'A01', 'RB'
UNION ALL
SELECT 986002, 1, CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 9102, 1, 'CL', '00000003', 'RB',
       date('now', 'localtime', 'start of year', '+2 months') || ' 00:00:00', 488, 0, 488, 0, 'EUR', 1, '9102',
       date('now', 'localtime', 'start of year', '+1 month') || ' 00:00:00',
       date('now', 'localtime', 'start of year', '+1 month') || ' 00:00:00', 'A01', 'RB';
