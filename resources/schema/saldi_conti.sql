-- What the balance analysis of an account reads beside the documents' heads, rows and totals.
-- FlGenFattura 1: the delivery note (or its row) has been invoiced; FlGeneraFattura 1 on a delivery
-- note's causal: its notes are to be invoiced. FlContab 1: the invoice is posted to accounting.
-- ControvaloreNN: the row's value in the accounting currency; ControvSpedito: the part of an
-- order row's value already shipped. FlContoLavoro: the document belongs to the subcontracting
-- module (orders: not 0; delivery notes: 1 outgoing, 2 incoming).
-- Sales and purchase invoice rows also keep the unit of the row with its factor to the article's
-- base unit, and the row's five discounts (percent), which the last sales show. Those columns are
-- in the documents' own tables (azienda.sql).

-- Self-invoices: heads, rows, totals and causals as the purchase invoices have them.
CREATE TABLE FattureAutTeste (
    KFattAutT     INTEGER NOT NULL PRIMARY KEY,
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno          INTEGER NOT NULL DEFAULT 0,
    Serie         INTEGER NOT NULL DEFAULT 0,
    Numero        INTEGER NOT NULL DEFAULT 0,
    DataDocumento DATETIME,
    IdFornitoreTp VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'FO',
    IdFornitore   VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    IdPagamento   VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    FlContab      SMALLINT NOT NULL DEFAULT 0,
    -- What the totals read of the head, as on the suppliers' invoices (the supplier's own date
    -- comes with the contract works, appalti.sql).
    Cambio          FLOAT NOT NULL DEFAULT 1,
    DataPagamento   DATETIME,
    Sconto1         FLOAT NOT NULL DEFAULT 0,
    Sconto2         FLOAT NOT NULL DEFAULT 0,
    Sconto3         FLOAT NOT NULL DEFAULT 0,
    Sconto4         FLOAT NOT NULL DEFAULT 0,
    Sconto5         FLOAT NOT NULL DEFAULT 0,
    ScontoPagamento FLOAT NOT NULL DEFAULT 0,
    IdEsclusione    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdEsenzione     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    SpeseTrasporto  FLOAT NOT NULL DEFAULT 0,
    SpeseImballo    FLOAT NOT NULL DEFAULT 0,
    SpeseVarie      FLOAT NOT NULL DEFAULT 0,
    SpeseArt15      FLOAT NOT NULL DEFAULT 0,
    SpeseIncasso    FLOAT NOT NULL DEFAULT 0,
    Acconto         FLOAT NOT NULL DEFAULT 0,
    Abbuono         FLOAT NOT NULL DEFAULT 0,
    DataInizioComp  DATETIME,
    DataFineComp    DATETIME,
    -- What the posting to the accounts reads and writes on the head: the supplier's document number,
    -- the VAT protocols used, the open item, the entry rows of the advance and of the allowance, the
    -- credit note's invoice, the letter of intent, the VAT competence and the payment's bank.
    NRegistrazione  INTEGER NOT NULL DEFAULT 0,
    NRegistrazioneCEE INTEGER NOT NULL DEFAULT 0,
    ProtocolloPart  INTEGER NOT NULL DEFAULT 0,
    KEffetto        INTEGER NOT NULL DEFAULT 0,
    RifEffetti      VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    KFatturaRif     INTEGER NOT NULL DEFAULT 0,
    KMovconAcconto  INTEGER NOT NULL DEFAULT 0,
    KMovconAbbuono  INTEGER NOT NULL DEFAULT 0,
    FlTipoAcconto   SMALLINT NOT NULL DEFAULT 0,
    KLettera        INTEGER NOT NULL DEFAULT 0,
    AnnoCompIva     SMALLINT NOT NULL DEFAULT 0,
    MeseCompIva     SMALLINT NOT NULL DEFAULT 0,
    FlDetrazioneIva SMALLINT NOT NULL DEFAULT 0,
    DataCambio      DATETIME,
    KMovConDoc      INTEGER NOT NULL DEFAULT 0,
    IdContoPresent  VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdBanca         INTEGER NOT NULL DEFAULT 0,
    IdAgenzia       INTEGER NOT NULL DEFAULT 0,
    NAMIdRiferimento INTEGER NOT NULL DEFAULT 0,
    -- The payee's withholding data of a self-invoice.
    IdTipoCollab    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    ImpSoggetto     FLOAT NOT NULL DEFAULT 0,
    NonSoggetto     FLOAT NOT NULL DEFAULT 0,
    ImportoRda      FLOAT NOT NULL DEFAULT 0,
    CompensoInps    FLOAT NOT NULL DEFAULT 0,
    ImportoInpsC    FLOAT NOT NULL DEFAULT 0,
    NettoDaPagare   FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX FattureAutTeste_Conto ON FattureAutTeste (IdFornitoreTp, IdFornitore, Anno);
CREATE TABLE FattureAutRighe (
    KFattAutT      INTEGER NOT NULL,
    NumOrdine      INTEGER NOT NULL,
    TipoRigo       SMALLINT NOT NULL DEFAULT 1,
    IdProdotto     VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione    VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita       FLOAT NOT NULL DEFAULT 0,
    Prezzo         FLOAT NOT NULL DEFAULT 0,
    ImportoNetto   FLOAT NOT NULL DEFAULT 0,
    ControvaloreNN FLOAT NOT NULL DEFAULT 0,
    -- What the totals read of the row, as on the suppliers' invoices.
    IdUm           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FattConvProd   FLOAT,
    Sconto1        FLOAT,
    Sconto2        FLOAT,
    Sconto3        FLOAT,
    Sconto4        FLOAT,
    Sconto5        FLOAT,
    IdIva          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    ImportoLordo   FLOAT NOT NULL DEFAULT 0,
    ImportoNN      DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdConto        VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoCCR     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVoceCR       VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCommessa     VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    DataInizioComp DATETIME,
    DataFineComp   DATETIME,
    PRIMARY KEY (KFattAutT, NumOrdine)
);
CREATE TABLE FattureAutTot (
    KFattAutT     INTEGER NOT NULL,
    TipoRecord    VARCHAR(3) COLLATE NOCASE NOT NULL,
    Progressivo   INTEGER NOT NULL,
    Codice        VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Importo1      FLOAT NOT NULL DEFAULT 0,
    Importo2      FLOAT NOT NULL DEFAULT 0,
    Importo3      FLOAT NOT NULL DEFAULT 0,
    Controvalore1 FLOAT NOT NULL DEFAULT 0,
    Controvalore2 FLOAT NOT NULL DEFAULT 0,
    Controvalore3 FLOAT NOT NULL DEFAULT 0,
    Data          DATETIME,
    NumRata       INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (KFattAutT, TipoRecord, Progressivo)
);
CREATE TABLE CausaliFattAut (
    IdCausale       VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCausale       VARCHAR(40) COLLATE NOCASE,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 1,
    SerieRegistro   SMALLINT NOT NULL DEFAULT 1,
    FlUtilizzo      SMALLINT NOT NULL DEFAULT 0,
    IdIva           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    -- What the document totals read of the causal: VAT-inclusive prices, the accounting causal.
    FlScorporo      SMALLINT NOT NULL DEFAULT 0,
    IdCausaleCont   VARCHAR(4) COLLATE NOCASE NOT NULL DEFAULT '',
    -- How the posting takes the causal's documents: the register type (0 none, 4 purchases, 5 purchases
    -- under reverse charge) and whether they make open items.
    FlTipoRegistro  SMALLINT NOT NULL DEFAULT 4,
    FlGenPartite    SMALLINT NOT NULL DEFAULT 1
);

-- The instalments of the open items of customers (TipoScadenza 1), suppliers (2) and general-ledger
-- accounts (3): one item is one (TipoScadenza, Esercizio, Protocollo), its instalments NumRata, and
-- an instalment has one row per movement on it (the document's, then collections, credit notes, bills).
-- Dare, Avere and Esposizione (the amount of bills presented and not yet settled) in the accounting
-- currency, the *Div columns in the row's currency IdDivisa; FlStato 1 once the instalment is settled,
-- FlEsposizione 1 while it carries exposure, both kept on every row of the instalment; EsitoEffetto the
-- outcome of a presented bill. The columns run in the order the open-items module reads them.
CREATE TABLE Scadenze (
    KScadenze          INTEGER NOT NULL PRIMARY KEY,
    TipoScadenza       SMALLINT NOT NULL DEFAULT 1,
    Esercizio          INTEGER NOT NULL,
    Protocollo         INTEGER NOT NULL,
    NumRata            SMALLINT NOT NULL DEFAULT 1,
    IdContoTp          VARCHAR(2) COLLATE NOCASE NOT NULL,
    IdConto            VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdTipoMovimento    VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DataScadenza       DATETIME,
    Dare               FLOAT,
    Avere              FLOAT,
    Esposizione        FLOAT,
    DareDiv            FLOAT,
    AvereDiv           FLOAT,
    EsposizioneDiv     FLOAT,
    IdDivisa           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    DataCambio         DATETIME,
    Cambio             FLOAT NOT NULL DEFAULT 1,
    NumRegistro        SMALLINT NOT NULL DEFAULT 0,
    NumDocumento       VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    DataDocumento      DATETIME,
    Descrizione1       VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione2       VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    Note               TEXT,
    DataValuta         DATETIME,
    IdContoPres        VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdBanca            INTEGER NOT NULL DEFAULT 0,
    IdAgenzia          INTEGER NOT NULL DEFAULT 0,
    FlScadVista        SMALLINT NOT NULL DEFAULT 0,
    EsercizioEP        INTEGER NOT NULL DEFAULT 0,
    ProtocolloEP       INTEGER NOT NULL DEFAULT 0,
    EsitoEffetto       SMALLINT,
    FlStDistintaEP     SMALLINT NOT NULL DEFAULT 0,
    Cessionario1       VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    Cessionario2       VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlEsito            SMALLINT NOT NULL DEFAULT 0,
    IdPagamento        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    LivSollecito       SMALLINT NOT NULL DEFAULT 0,
    FlEffetto          SMALLINT NOT NULL DEFAULT 0,
    KMovCon            INTEGER NOT NULL DEFAULT 0,
    KMovIva            INTEGER NOT NULL DEFAULT 0,
    KDistinta          INTEGER NOT NULL DEFAULT 0,
    KEffetto           INTEGER NOT NULL DEFAULT 0,
    FlStato            SMALLINT NOT NULL DEFAULT 0,
    FlEsposizione      SMALLINT NOT NULL DEFAULT 0,
    FlGenProvv         SMALLINT NOT NULL DEFAULT 0,
    FlLibero01         SMALLINT NOT NULL DEFAULT 0,
    FlStatoTrf         SMALLINT NOT NULL DEFAULT 0,
    DataMovimento      DATETIME,
    DataEsito          DATETIME,
    FlPagSospeso       SMALLINT NOT NULL DEFAULT 0,
    EstremiPag         VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente1          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente2          VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    kTrasferimento     INTEGER NOT NULL DEFAULT 0,
    kPostIN            INTEGER NOT NULL DEFAULT 0,
    NAMIdRiferimento   INTEGER NOT NULL DEFAULT 0,
    FlOrigine          SMALLINT NOT NULL DEFAULT 0,
    ImportoRit         FLOAT NOT NULL DEFAULT 0,
    CValoreRit         FLOAT NOT NULL DEFAULT 0,
    ProgRifBanca       INTEGER NOT NULL DEFAULT 0,
    IdCausaleCVS       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoCVS          SMALLINT NOT NULL DEFAULT 0,
    CausaleIP          VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    FlAddebitoSpesePag SMALLINT NOT NULL DEFAULT 0,
    ImportoSpese       FLOAT NOT NULL DEFAULT 0,
    CValoreSpese       FLOAT NOT NULL DEFAULT 0,
    -- A movement collected in a currency of its own: the currency, its rate and the amount.
    IdDivisaMov        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    CambioMov          FLOAT NOT NULL DEFAULT 0,
    ImportoMov         FLOAT NOT NULL DEFAULT 0,
    -- Opened by a retail sale (FlMovVendita 1), and the season of the sale.
    FlMovVendita       SMALLINT NOT NULL DEFAULT 0,
    IdStagione         VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE INDEX Scadenze_Conto ON Scadenze (IdContoTp, IdConto, FlStato, TipoScadenza);
CREATE INDEX Scadenze_Partita ON Scadenze (Esercizio, Protocollo, NumRata);
CREATE INDEX Scadenze_Movimento ON Scadenze (KMovCon);
-- A bill and its re-issue rows by the bill's number.
CREATE INDEX Scadenze_Effetto ON Scadenze (EsercizioEP, ProtocolloEP);

-- The advances received on customer orders, one row per advance; the view the suite offers
-- (vAnticipiOrdini: KOrdiniCliT, IncassatoNetto per advance) reads them.
CREATE TABLE AnticipiOrdini (
    KOrdiniCliT    INTEGER NOT NULL,
    NumAnticipo    SMALLINT NOT NULL,
    DataIncasso    DATETIME,
    IncassatoNetto FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (KOrdiniCliT, NumAnticipo)
);
CREATE VIEW vAnticipiOrdini AS
SELECT KOrdiniCliT, NumAnticipo, DataIncasso, IncassatoNetto FROM AnticipiOrdini;

-- The balance of each open instalment (Esercizio, Protocollo, NumRata, TipoScadenza): SaldoCvl is
-- what is still owed in the direction of the item (Dare - Avere for customers, Avere - Dare for
-- suppliers), EsposCvl the exposure of presented bills (customers only), SaldoDiv and EsposDiv the
-- same in the rows' currency, DataScadenza the due date of its first open row (a column of that row,
-- so that it reads as a date); NumDocumento and DataDocumento those of the document that opened it
-- (its first row).
CREATE VIEW vSaldiRate AS
SELECT S.Esercizio, S.Protocollo, S.NumRata, S.TipoScadenza, S.DataScadenza, G.SaldoCvl, G.EsposCvl,
       G.SaldoDiv, G.EsposDiv, S.NumDocumento, S.DataDocumento
FROM (SELECT MIN(KScadenze) AS KPrima,
             SUM(CASE WHEN TipoScadenza = 2 THEN IFNULL(Avere, 0) - IFNULL(Dare, 0)
                      ELSE IFNULL(Dare, 0) - IFNULL(Avere, 0) END) AS SaldoCvl,
             SUM(CASE WHEN TipoScadenza = 2 THEN 0 ELSE IFNULL(Esposizione, 0) END) AS EsposCvl,
             SUM(CASE WHEN TipoScadenza = 2 THEN IFNULL(AvereDiv, 0) - IFNULL(DareDiv, 0)
                      ELSE IFNULL(DareDiv, 0) - IFNULL(AvereDiv, 0) END) AS SaldoDiv,
             SUM(CASE WHEN TipoScadenza = 2 THEN 0 ELSE IFNULL(EsposizioneDiv, 0) END) AS EsposDiv
      FROM Scadenze
      WHERE FlStato = 0
      GROUP BY Esercizio, Protocollo, NumRata, TipoScadenza) G
INNER JOIN Scadenze S ON S.KScadenze = G.KPrima;
