/*
 * Supplies one SQL script whose rows are chosen so that a wrong filter or a wrong total shows up
 * as a different figure. Headers, totals, rows and causals are tied by document key, and the lists
 * are expected to tell documents apart by state, causal, posting flag and total record. The
 * supplier's documents use key 10 in four different tables, so a key identifies a document only
 * together with its table. Changing one amount can alter several expected results, because totals,
 * advances and rows are stored separately and nothing here recalculates them.
 */
#pragma once
// A company for the balance analysis and the last sales: customer C1 and supplier F1 in the chart of
// accounts (C9 a customer the chart lacks), with documents each list keeps and drops.
//
// C1: orders 1 (open, 500 less an advance of 120), 2 (paid in advance: 0), 3 (state 2), 4 (nothing
// left); delivery notes 1 (to invoice), 2 (invoiced), 3 (a causal that makes no invoice); invoices
// 1 (unposted), 2 (a credit note), 3 (posted); open items 2024/7 (two instalments, one past due with
// exposure), 2024/8 (settled), 2024/9 (a bill presented with outcome 2), 2024/10 (closed).
// F1: order 10, delivery note 10, purchase invoice 10 and self-invoice 10 (the same key), item 2024/20.
// Sales invoices to C1 and purchase invoices from F1 carry articles with units, factors, discounts
// and a second currency for the last sales.

#include "ditta_crm.h"
#include "percorsi_prova.h"

// Many rows are decoys. Order 1 holds 500 under TDC 101 but also 999 under TDC 1 and 410 under
// TII; with its advance of 120 it leaves 380. Order 2 has two advances, 60 and 40, which must be
// summed to cancel its 100. Order 4 has 0 under TDC 101 and 300 under TDC 1, so reading the wrong
// Progressivo would bring it back. Invoices work the other way round: invoice 1 has its 122 under
// TDC 1, equal to its rows of 100 and 22, and only 5 under TDC 101.
inline QString SQLDittaSaldi()
{
    // The two files run first because the literal alters or fills tables it does not create, such
    // as Articoli and Scadenze. It can run once per database: a second ALTER or CREATE would fail,
    // and SQLDocumentiProva creates Divise too. Edge values to keep: item 2024/9 has a NULL Avere,
    // so a plain Dare - Avere gives NULL instead of 40; invoice 4 has a conversion factor of 0, a
    // price of 1.23456 against USD's four decimals, and article A9, which the script does not
    // insert. Invoice 1's 171 is 2 x 100 less 10% and 5%, without Sconto3.
    return LeggiRisorsa(PercorsoProva(ppRisorse, "/schema/saldi_conti.sql")) + QLatin1Char('\n') +
           LeggiRisorsa(PercorsoProva(ppRisorse, "/demo/tipi_documento.sql")) + QLatin1Char('\n') +
           QStringLiteral(R"(
ALTER TABLE Articoli ADD COLUMN DsProdotto1 VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE Articoli ADD COLUMN DsProdotto2 VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE Articoli ADD COLUMN IdUm1 VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '';
CREATE TABLE PianoConti (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(10) COLLATE NOCASE NOT NULL,
                         RagioneSociale VARCHAR(80) COLLATE NOCASE, PRIMARY KEY (IdContoTp, IdConto));
INSERT INTO PianoConti VALUES ('CL', 'C1', 'Rossi S.r.l.'), ('FO', 'F1', 'Verdi Forniture');
CREATE TABLE Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsDivisa VARCHAR(30),
                     SiglaDivisa VARCHAR(5), DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise VALUES ('EUR', 'Euro', 'EUR', 2, 2), ('USD', 'Dollaro USA', '$', 2, 4);
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('C1', 'Rossi S.r.l.'), ('C9', 'Fuori piano');
INSERT INTO Fornitori (IdConto, RagioneSociale) VALUES ('F1', 'Verdi Forniture');

INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, FlStato) VALUES
    (1, 'OC', 2024, 1, 1, '2024-01-10 00:00:00', 'C1', 0), (2, 'OC', 2024, 1, 2, '2024-01-11 00:00:00', 'C1', 1),
    (3, 'OC', 2024, 1, 3, '2024-01-12 00:00:00', 'C1', 2), (4, 'OC', 2024, 1, 4, '2024-01-13 00:00:00', 'C1', 0),
    (5, 'OC', 2024, 1, 5, '2024-01-14 00:00:00', 'C9', 0);
INSERT INTO OrdiniCliTot (KOrdiniCliT, TipoRecord, Progressivo, Controvalore1) VALUES
    (1, 'TDC', 101, 500), (1, 'TDC', 1, 999), (1, 'TII', 101, 410), (2, 'TDC', 101, 100), (3, 'TDC', 101, 70),
    (4, 'TDC', 101, 0), (4, 'TDC', 1, 300), (5, 'TDC', 101, 10);
INSERT INTO AnticipiOrdini (KOrdiniCliT, NumAnticipo, IncassatoNetto) VALUES (1, 1, 120), (2, 1, 60), (2, 2, 40);
INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, IdProdotto, Descrizione, FlStato, ControvaloreNN, ControvSpedito) VALUES
    (1, 1, 'A1', 'Articolo uno', 0, 300, 0), (1, 2, 'A2', 'Articolo due', 1, 200, 200),
    (1, 3, 'A3', 'Articolo tre', 2, 50, 0), (1, 4, 'A4', 'Articolo quattro', 1, 120.0000001, 20),
    (2, 1, 'A1', 'Articolo uno', 0, 100, 0);

INSERT INTO CausaliBolleCli (IdCausale, DsCausale, FlGeneraFattura) VALUES ('DT', 'Documento di trasporto', 1),
    ('DN', 'Conto visione', 0);
INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, FlGenFattura) VALUES
    (1, 'DT', 2024, 1, 1, '2024-02-20 00:00:00', 'C1', 0), (2, 'DT', 2024, 1, 2, '2024-02-21 00:00:00', 'C1', 1),
    (3, 'DN', 2024, 1, 3, '2024-02-22 00:00:00', 'C1', 0);
INSERT INTO BolleCliTot (KBolleCliT, TipoRecord, Progressivo, Controvalore1) VALUES
    (1, 'TDC', 101, 50), (1, 'TDC', 1, 80), (2, 'TDC', 101, 40), (3, 'TDC', 101, 30);
INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, IdProdotto, Descrizione, FlGenFattura, ControvaloreNN) VALUES
    (1, 2, 'A2', 'Articolo due', 0, 30), (1, 1, 'A1', 'Articolo uno', 1, 20), (1, 3, '', 'Nota', 0, 0);

INSERT INTO CausaliFattCli (IdCausale, DsCausale, FlTipoDocumento) VALUES ('FV', 'Fattura', 1), ('NC', 'Nota di credito', 3);
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, IdDivisa, FlContab) VALUES
    (1, 'FV', 2024, 1, 10, '2024-03-01 00:00:00', 'C1', 'EUR', 0), (2, 'NC', 2024, 1, 11, '2024-03-05 00:00:00', 'C1', 'EUR', 0),
    (3, 'FV', 2024, 1, 12, '2024-03-06 00:00:00', 'C1', 'EUR', 1), (4, 'FV', 2024, 2, 1, '2024-04-01 00:00:00', 'C1', 'USD', 1);
INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Controvalore1) VALUES
    (1, 'TDC', 1, 122), (1, 'TDC', 101, 5), (2, 'TDC', 1, 61), (3, 'TDC', 1, 200), (4, 'TDC', 1, 30);
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, IdProdotto, Descrizione, Quantita, Prezzo, ImportoNetto, ControvaloreNN,
                             IdUm, FattConvProd, Sconto1, Sconto2, Sconto3) VALUES
    (1, 1, 'A1', 'Articolo uno', 2, 100, 171, 100, 'PZ', 1, 10, 5, 50),
    (1, 2, '', 'Trasporto', 1, 22, 22, 22, '', NULL, NULL, NULL, NULL),
    (2, 1, '', 'Reso', 1, 50, 50, 50, '', NULL, NULL, NULL, NULL),
    (3, 1, 'A2', 'Articolo due', 3, 24, 72, 72, 'CF', 12, NULL, NULL, NULL),
    (4, 1, 'A3', 'Articolo tre', 5, 1.23456, 6.17, 6, 'PZ', 0, NULL, NULL, NULL),
    (4, 2, 'A9', 'Articolo sparito', 1, 7, 7, 7, 'PZ', NULL, NULL, NULL, NULL);
INSERT INTO Articoli (IdProdotto, DsProdotto, DsProdotto1, DsProdotto2, IdUm1) VALUES
    ('A1', 'Articolo uno', 'Uno bis', 'Uno ter', 'PZ'), ('A2', 'Articolo due', 'Due bis', '', 'PZ'),
    ('A3', 'Articolo tre', '', 'Tre ter', 'PZ');

INSERT INTO Scadenze (KScadenze, IdContoTp, IdConto, Esercizio, Protocollo, NumRata, TipoScadenza, FlStato, DataDocumento,
                      NumDocumento, DataScadenza, IdTipoMovimento, Dare, Avere, Esposizione, EsitoEffetto, IdDivisa) VALUES
    (1, 'CL', 'C1', 2024, 7, 1, 1, 0, '2024-01-15 00:00:00', '15', '2024-01-31 00:00:00', 'RB', 100, 0, 20, 0, 'EUR'),
    (2, 'CL', 'C1', 2024, 7, 2, 1, 0, '2024-01-15 00:00:00', '15', '2024-02-29 00:00:00', 'RB', 50, 50, 0, 0, 'EUR'),
    (3, 'CL', 'C1', 2024, 8, 1, 1, 0, '2024-02-01 00:00:00', '18', '2024-03-31 00:00:00', 'RD', 80, 80, 0, 0, 'EUR'),
    (4, 'CL', 'C1', 2024, 9, 1, 1, 0, '2024-02-10 00:00:00', '21', '2024-06-30 00:00:00', 'RB', 40, NULL, NULL, 2, 'USD'),
    (5, 'CL', 'C1', 2024, 10, 1, 1, 1, '2024-02-11 00:00:00', '22', '2024-06-30 00:00:00', 'RD', 60, 0, 0, 0, 'EUR'),
    (6, 'FO', 'F1', 2024, 20, 1, 2, 0, '2024-03-01 00:00:00', 'F-7', '2024-04-30 00:00:00', 'BB', 0, 100, 0, 0, 'EUR');

INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore, FlStato) VALUES
    (10, 'OF', 2024, 1, 1, '2024-01-05 00:00:00', 'F1', 0);
INSERT INTO OrdiniForTot (KOrdiniForT, TipoRecord, Progressivo, Controvalore1) VALUES (10, 'TDC', 101, 70);
INSERT INTO OrdiniForRighe (KOrdiniForT, NumOrdine, IdProdotto, Descrizione, FlStato, ControvaloreNN, ControvSpedito) VALUES
    (10, 1, 'A1', 'Articolo uno', 0, 70, 0);
INSERT INTO CausaliBolleFor (IdCausale, DsCausale, FlGeneraFattura) VALUES ('BF', 'DDT fornitore', 1);
INSERT INTO BolleForTeste (KBolleForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore, FlGenFattura) VALUES
    (10, 'BF', 2024, 1, 1, '2024-02-01 00:00:00', 'F1', 0);
INSERT INTO BolleForTot (KBolleForT, TipoRecord, Progressivo, Controvalore1) VALUES (10, 'TDC', 101, 30);
INSERT INTO BolleForRighe (KBolleForT, NumOrdine, IdProdotto, Descrizione, FlGenFattura, ControvaloreNN) VALUES
    (10, 1, 'A1', 'Articolo uno', 0, 30);
INSERT INTO CausaliFattFor (IdCausale, DsCausale, FlTipoDocumento) VALUES ('FA', 'Fattura acquisto', 1);
INSERT INTO FattureForTeste (KFattForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore, IdDivisa, FlContab) VALUES
    (10, 'FA', 2024, 1, 5, '2024-03-10 00:00:00', 'F1', 'EUR', 0);
INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo, Controvalore1) VALUES (10, 'TDC', 1, 100);
INSERT INTO FattureForRighe (KFattForT, NumOrdine, IdProdotto, Descrizione, Quantita, Prezzo, ImportoNetto, ControvaloreNN,
                             IdUm, FattConvProd) VALUES (10, 1, 'A2', 'Articolo due', 4, 10, 40, 100, 'PZ', 1);
INSERT INTO CausaliFattAut (IdCausale, DsCausale, FlTipoDocumento) VALUES ('AF', 'Autofattura', 1);
INSERT INTO FattureAutTeste (KFattAutT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore, FlContab) VALUES
    (10, 'AF', 2024, 1, 2, '2024-03-02 00:00:00', 'F1', 0);
INSERT INTO FattureAutTot (KFattAutT, TipoRecord, Progressivo, Controvalore1) VALUES (10, 'TDC', 1, 25);
INSERT INTO FattureAutRighe (KFattAutT, NumOrdine, IdProdotto, Descrizione, ControvaloreNN) VALUES
    (10, 1, 'A3', 'Articolo tre', 25);
)");
}
