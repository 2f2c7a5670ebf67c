/*
 * Extends the ledger company to documents whose VAT has to be worked out or looked up. A second
 * script is appended to the base one, so the tables already have their new shape when the base
 * constructor opens the connection. The derived constructor then names a split-payment customer,
 * installs the configuration and fixes the decimals of amounts. During a test Imposta rewrites a
 * module's settings and empties what the configuration has read. The decimals are global, so the
 * destructor puts them back before the base one undoes the rest.
 */
#pragma once
// The general-ledger company with what the VAT of a document reads: VAT codes with their rate,
// gift, settlement and non-deductibility attributes, causals with their split-payment, register and
// EU flags, deferred document types, a deferred invoice with a deferred credit note set against its
// instalment, a deferred credit note set against an ordinary invoice, purchase totals with a
// non-deductible code, margin sheets tied to invoice rows, customs suppliers and a receipt invoice.
#include "data/formati.h"
#include "ditta_generale.h"

// vSaldiRate shows, for each instalment, the FlStato 0 row with the lowest KScadenze. Keys 1 and 2
// share year 2024, protocol 5 and instalment 1, so it names F1 and not NC1; keys 3 and 4 give F2.
// An invoice must therefore keep a lower key than the notes set against it. In TotIvaInd the three
// I40 rows add up to 100.00, with VAT of 22.00 as in FattureForTot; 40 % of that is 8.80, while
// rounding row by row gives 2.93 three times, 8.79, one cent short.
inline const char *SchemaIvaDocumento = R"(
DROP TABLE MovIva; DROP TABLE MovIvaT; DROP TABLE AliquoteIva; DROP TABLE CausaliContab; DROP TABLE FattureCliTeste;
CREATE TABLE AliquoteIva (IdIva VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY, DsIva VARCHAR(40),
  Aliquota DOUBLE PRECISION NOT NULL DEFAULT 0, FlOmaggio SMALLINT NOT NULL DEFAULT 0,
  FlLiquidazione SMALLINT NOT NULL DEFAULT 0, Indetraibilita DOUBLE PRECISION NOT NULL DEFAULT 0,
  PerCompetenza SMALLINT NOT NULL DEFAULT 0, AllegatoCli SMALLINT NOT NULL DEFAULT 0, AllegatoFor SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE CausaliContab (IdCausale VARCHAR(4) COLLATE NOCASE NOT NULL PRIMARY KEY, DsCausale VARCHAR(40),
  FlTipoRegistro SMALLINT NOT NULL DEFAULT 0, FormatoDsRigo VARCHAR(80) NOT NULL DEFAULT '', Opzioni TEXT,
  FlSplitPayment SMALLINT NOT NULL DEFAULT 0, FlTipoDocumento SMALLINT NOT NULL DEFAULT 0,
  FlFatturaCEE SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE CausaliFattCli (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
  IdCausaleCont VARCHAR(4) NOT NULL DEFAULT '', FlRicFiscale SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE MovIvaT (KRegIvaT INTEGER NOT NULL PRIMARY KEY, KMovConT INTEGER NOT NULL DEFAULT 0,
  TipoRegistro SMALLINT NOT NULL DEFAULT 0, IdContoTp VARCHAR(2) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '',
  NumDocumento VARCHAR(40) NOT NULL DEFAULT '', DataDocumento DATETIME, FlTipoDocumento SMALLINT NOT NULL DEFAULT 0,
  TotDocumento DOUBLE PRECISION NOT NULL DEFAULT 0);
CREATE TABLE MovIva (KRegiva INTEGER NOT NULL PRIMARY KEY, KRegIvaT INTEGER NOT NULL DEFAULT 0,
  TipoRegistro SMALLINT NOT NULL DEFAULT 0, IdContoTp VARCHAR(2) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '',
  NumDocumento VARCHAR(40) NOT NULL DEFAULT '', DataDocumento DATETIME, IdIva VARCHAR(4) NOT NULL DEFAULT '',
  FlTipoDocumento SMALLINT NOT NULL DEFAULT 0, Imponibile DOUBLE PRECISION, Imposta DOUBLE PRECISION,
  ImponibileDiv DOUBLE PRECISION, ImpostaDiv DOUBLE PRECISION);
CREATE TABLE FattureCliTeste (KFattCliT INTEGER NOT NULL PRIMARY KEY, KMovConDoc INTEGER NOT NULL DEFAULT 0,
  IdCausale VARCHAR(3) NOT NULL DEFAULT '');
CREATE TABLE TipiMovScadenze (IdTipoMovimento VARCHAR(3) NOT NULL PRIMARY KEY, FlScadenza SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE Scadenze (KScadenze INTEGER NOT NULL PRIMARY KEY, TipoScadenza SMALLINT NOT NULL DEFAULT 1,
  Esercizio INTEGER NOT NULL, Protocollo INTEGER NOT NULL, NumRata SMALLINT NOT NULL DEFAULT 1,
  IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, IdTipoMovimento VARCHAR(3) NOT NULL DEFAULT '',
  Dare FLOAT NOT NULL DEFAULT 0, Avere FLOAT NOT NULL DEFAULT 0, DareDiv FLOAT NOT NULL DEFAULT 0,
  AvereDiv FLOAT NOT NULL DEFAULT 0, NumDocumento VARCHAR(20) NOT NULL DEFAULT '', DataDocumento DATETIME,
  KMovCon INTEGER NOT NULL DEFAULT 0, KMovIva INTEGER NOT NULL DEFAULT 0, FlStato SMALLINT NOT NULL DEFAULT 0,
  FlLibero01 SMALLINT NOT NULL DEFAULT 0);
CREATE VIEW vSaldiRate AS
SELECT S.Esercizio, S.Protocollo, S.NumRata, S.TipoScadenza, S.NumDocumento, S.DataDocumento
FROM (SELECT MIN(KScadenze) AS KPrima FROM Scadenze WHERE FlStato = 0
      GROUP BY Esercizio, Protocollo, NumRata, TipoScadenza) G
INNER JOIN Scadenze S ON S.KScadenze = G.KPrima;
CREATE TABLE FattureForTot (KFattForT INTEGER NOT NULL, TipoRecord VARCHAR(3) NOT NULL, Progressivo INTEGER NOT NULL,
  Codice VARCHAR(20) NOT NULL DEFAULT '', Importo2 FLOAT NOT NULL DEFAULT 0, Controvalore2 FLOAT NOT NULL DEFAULT 0,
  PRIMARY KEY (KFattForT, TipoRecord, Progressivo));
CREATE TABLE BolleForTot (KBolleForT INTEGER NOT NULL, TipoRecord VARCHAR(3) NOT NULL, Progressivo INTEGER NOT NULL,
  Codice VARCHAR(20) NOT NULL DEFAULT '', Importo2 FLOAT NOT NULL DEFAULT 0, Controvalore2 FLOAT NOT NULL DEFAULT 0,
  PRIMARY KEY (KBolleForT, TipoRecord, Progressivo));
CREATE TABLE TotIvaInd (Riga INTEGER NOT NULL PRIMARY KEY, IdIva VARCHAR(4), Aliquota FLOAT NOT NULL DEFAULT 0,
  ImportoNN FLOAT NOT NULL DEFAULT 0, ControvaloreNN FLOAT NOT NULL DEFAULT 0, FlScorporo SMALLINT NOT NULL DEFAULT 0,
  Indetraibilita FLOAT NOT NULL DEFAULT 0, IVA_Ind FLOAT NOT NULL DEFAULT 0, IVA_IndDiv FLOAT NOT NULL DEFAULT 0);
CREATE TABLE FattureCliRighe (KFattCliR INTEGER NOT NULL PRIMARY KEY, KFattCliT INTEGER NOT NULL);
CREATE TABLE FattureForRighe (KFattForR INTEGER NOT NULL PRIMARY KEY, KFattForT INTEGER NOT NULL);
CREATE TABLE RMASchede (IdScheda VARCHAR(10) NOT NULL PRIMARY KEY, DsScheda VARCHAR(40));
CREATE TABLE RMAMovimenti (KRMAMovimento INTEGER NOT NULL PRIMARY KEY, KOrigine INTEGER NOT NULL DEFAULT 0,
  FlTipoOrigine SMALLINT NOT NULL DEFAULT 0, IdScheda VARCHAR(10) NOT NULL DEFAULT '', DataDocumento DATETIME,
  NumDocumento VARCHAR(20) NOT NULL DEFAULT '', IdContoTp VARCHAR(2) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '');
CREATE TABLE Fornitori (IdConto VARCHAR(8) NOT NULL PRIMARY KEY, FlDogana SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE ProtIVABase (Anno INTEGER NOT NULL PRIMARY KEY, DataUltLiquid DATETIME,
  DataUltRegMargineCaricoScarico DATETIME, DataUltRegMargineCarico DATETIME, DataUltRegMargineScarico DATETIME);

INSERT INTO AliquoteIva (IdIva, DsIva, Aliquota, FlOmaggio, FlLiquidazione, Indetraibilita) VALUES
  ('22', '22%', 22, 0, 0, 0), ('10', '10%', 10, 0, 0, 0), ('0', 'Esente', 0, 0, 0, 0), ('OM1', 'Omaggio', 22, 1, 0, 0),
  ('OM2', 'Omaggio senza rivalsa', 22, 2, 0, 0), ('FL2', 'Fuori liquidazione', 22, 0, 2, 0),
  ('I40', 'Indetraibile 40%', 22, 0, 0, 40), ('I100', 'Indetraibile', 22, 0, 0, 100);
INSERT INTO CausaliContab (IdCausale, DsCausale, FlTipoRegistro, FlSplitPayment, FlFatturaCEE) VALUES
  ('FV', 'Fattura di vendita', 1, 0, 0), ('FVS', 'Fattura fuori split', 1, 1, 0), ('CO', 'Corrispettivi', 3, 0, 0),
  ('FCEE', 'Fattura UE', 4, 0, 1), ('FA', 'Fattura di acquisto', 4, 0, 0);
INSERT INTO CausaliFattCli VALUES ('F01', 'FV', 0), ('R01', 'CO', 1);
INSERT INTO vTipiDocumentoContab (FlTipoDocumento, DsTipoDocumento, FlSegno, FlFattura, FlNotaCredito, FlDifferita,
  FlTrasformaIva) VALUES (6, 'Fattura a esigibilità differita', 1, 1, 0, 1, 1),
  (7, 'Nota di credito a esigibilità differita', -1, 0, 1, 1, 1), (11, 'Corrispettivo', 1, 0, 0, 0, 0);
INSERT INTO TipiMovScadenze VALUES ('FT', 1), ('NC', 2), ('RI', 2);

-- The deferred invoice F1 of 1 March 2024 and the deferred credit note NC1 (1,220.00) set for 610.00
-- against its instalment; a receipt K10 found only through its VAT head.
INSERT INTO MovContabiliT (KMovConT, IdCausale) VALUES (100, 'FV'), (110, 'CO'), (300, 'CO');
INSERT INTO MovIvaT (KRegIvaT, KMovConT, TipoRegistro, IdContoTp, IdConto, NumDocumento, DataDocumento, FlTipoDocumento,
  TotDocumento) VALUES
  (10, 100, 1, 'CL', 'C1', 'F1', '2024-03-01 00:00:00', 6, 1524),
  (20, 0, 1, 'CL', 'C1', 'NC1', '2024-03-20 00:00:00', 7, 1220),
  (11, 110, 3, 'CL', 'C1', 'K10', '2024-03-10 00:00:00', 11, 122),
  (30, 300, 3, 'CL', 'C1', 'R5', '2024-03-12 00:00:00', 11, 122),
  (31, 100, 3, 'CL', 'C1', 'R6', '2024-03-12 00:00:00', 11, 122),
  (40, 0, 1, 'CL', 'C2', 'NC2', '2024-04-02 00:00:00', 7, 1220);
INSERT INTO MovIva (KRegiva, KRegIvaT, TipoRegistro, IdContoTp, IdConto, NumDocumento, DataDocumento, IdIva,
  FlTipoDocumento, Imponibile, Imposta, ImponibileDiv, ImpostaDiv) VALUES
  (1, 10, 1, 'CL', 'C1', 'F1', '2024-03-01 00:00:00', '22', 6, 1000, 220, 1000, 220),
  (2, 10, 1, 'CL', 'C1', 'F1', '2024-03-01 00:00:00', '10', 6, 100, 10, 100, 10),
  (3, 10, 1, 'CL', 'C1', 'F1', '2024-03-01 00:00:00', '0', 6, 50, 0, 50, 0),
  (4, 10, 1, 'CL', 'C1', 'F1', '2024-03-01 00:00:00', 'OM1', 6, 100, 22, 100, 22),
  (5, 20, 1, 'CL', 'C1', 'NC1', '2024-03-20 00:00:00', '22', 7, 1000, 220, 1000, 220),
  -- the ordinary invoice F2 (610.00 counting) and the deferred credit note NC2 of 1,220.00 set against it
  (6, 0, 1, 'CL', 'C2', 'F2', '2024-03-05 00:00:00', '22', 1, 500, 110, 500, 110),
  (7, 0, 1, 'CL', 'C2', 'F2', '2024-03-05 00:00:00', 'I100', 1, 100, 22, 100, 22),
  (8, 40, 1, 'CL', 'C2', 'NC2', '2024-04-02 00:00:00', '22', 7, 1000, 220, 1000, 220);
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
  Dare, Avere, DareDiv, AvereDiv, NumDocumento, DataDocumento, KMovCon, KMovIva, FlLibero01) VALUES
  (1, 1, 2024, 5, 1, 'CL', 'C1', 'FT', 1524, 0, 1524, 0, 'F1', '2024-03-01 00:00:00', 101, 10, 0),
  (2, 1, 2024, 5, 1, 'CL', 'C1', 'NC', 0, 610, 0, 610, 'NC1', '2024-03-20 00:00:00', 201, 20, 1),
  (3, 1, 2024, 6, 1, 'CL', 'C2', 'FT', 610, 0, 610, 0, 'F2', '2024-03-05 00:00:00', 102, 0, 0),
  (4, 1, 2024, 6, 1, 'CL', 'C2', 'NC', 0, 1220, 0, 1220, 'NC2', '2024-04-02 00:00:00', 401, 40, 1);

-- Purchase invoice 7: 22.00 of VAT on a 40 % non-deductible code, over three rows; delivery note 8
-- with its deferred record first.
INSERT INTO FattureForTot VALUES (7, 'IVA', 1, 'I40', 22, 22), (7, 'IVA', 2, '22', 44, 44), (9, 'IVA', 1, '22', 10, 10);
INSERT INTO BolleForTot VALUES (8, 'IVD', 1, 'I40', 11, 11), (8, 'IVA', 1, 'I40', 22, 22);
INSERT INTO TotIvaInd (Riga, IdIva, Aliquota, ImportoNN, ControvaloreNN, Indetraibilita) VALUES
  (1, 'I40', 22, 33.33, 33.33, 40), (2, 'I40', 22, 33.33, 33.33, 40), (3, 'I40', 22, 33.34, 33.34, 40),
  (4, '0', 0, 10, 10, 0);

-- Margin sheets: row 51 of sales invoice 5 and row 61 of purchase invoice 15 tied to a sheet.
INSERT INTO FattureCliRighe VALUES (51, 5), (52, 5), (53, 6);
INSERT INTO FattureForRighe VALUES (61, 15), (62, 16);
INSERT INTO RMASchede VALUES ('S1', 'Fiat Panda usata'), ('S2', 'Moto usata');
INSERT INTO RMAMovimenti VALUES (1, 51, 2, 'S1', '2024-03-05 00:00:00', '12', 'CL', 'C1'),
  (2, 61, 3, 'S2', '2024-02-10 00:00:00', 'A7', 'FO', 'F1');
INSERT INTO Fornitori VALUES ('F1', 1), ('F2', 0);
INSERT INTO ProtIVABase VALUES (2024, '2024-01-31 00:00:00', '2024-03-31 00:00:00', '2024-02-29 00:00:00',
  '2024-04-30 00:00:00');

-- The receipt R5 posted from customer invoice 9 of a fiscal-receipt causal; R6 from invoice 10 of an
-- ordinary one.
INSERT INTO MovContabili (KMovCon, KMovConT, IdContoTp, IdConto) VALUES (301, 300, 'CL', 'C1'), (302, 100, 'CL', 'C1');
INSERT INTO FattureCliTeste VALUES (9, 301, 'R01'), (10, 302, 'F01');
)";

// The receipts show how the keys link: invoice 9 points to ledger row 301, that row to head 300,
// and the VAT head of R5 to the same 300; its causal R01 has FlRicFiscale 1. Invoice 10 leads
// through row 302 and head 100 to R6, but its causal F01 has 0. A key changed in one table has to
// change along the whole chain. The base destructor is not virtual, so hold and destroy the object
// as this type.
struct DittaIvaDocumento : DittaGenerale {
    // The single script runs in this order: base schema, this one, then impostazioni. The dropped
    // tables lose their base rows, so VAT code N3 and causals GI and AP do not exist here, while
    // vTipiDocumentoContab is kept and holds types 1 to 4 plus 6, 7 and 11. Rows added through
    // impostazioni need free keys, such as 9 and up in MovIva or 5 and up in Scadenze. The
    // conversion from UTF-8 keeps the accented letters of the descriptions.
    explicit DittaIvaDocumento(const QString &impostazioni = QString())
        : DittaGenerale(QString::fromUtf8(SchemaIvaDocumento) + impostazioni)
    {
        // Registri is already installed by the base, so the list takes effect at once. C1, with F1
        // and NC1, is under split payment at any date; C2, with F2 and NC2, is not, which gives
        // tests both answers.
        Registri.ClientiSplitPayment = QStringList{QStringLiteral("C1")};
        // Imposta works through Config, which would still be null without this call.
        Configura();
        // Two decimals whatever earlier code left in the shared formats, so that expected figures
        // in cents hold.
        Formati().SetDecimali(fnValoreIT, 2);
    }
    // Runs before the base destructor, and DecimaliPrima is still alive in this body because
    // members are destroyed after it.
    ~DittaIvaDocumento() { Formati().SetDecimali(fnValoreIT, DecimaliPrima); }
    // Initialised after the base constructor but before this constructor's body, so it catches the
    // value in force before SetDecimali makes it 2. Read after that call, it would save the 2
    // itself.
    const int DecimaliPrima = Formati().GetDecimali(fnValoreIT);
    // New settings of a module, read again from the next question on.
    void Imposta(const QString &modulo, const QString &righe)
    {
        // The table's key is module plus number, so the old row has to go before the insert; on a
        // first call the delete may find nothing. The settings are replaced as a whole, not
        // merged: lines left out of righe are gone. Passing both values in one arg call leaves a
        // percent sign and digit inside righe untouched. The text lands between single quotes, so
        // a quote in it has to be doubled by the caller.
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = '%1' AND NumConfig = '01';"
                              "INSERT INTO Configurazioni VALUES ('%1', '01', '%2');")
                   .arg(modulo, righe));
        // Comes after the rewrite, so that the next read finds the new row. The object itself
        // stays, and ConfigDitta goes on pointing to it.
        Config->Clear();
    }
};
