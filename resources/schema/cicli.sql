-- The work-cycle module's tables of the embedded company, read after magazzino.sql. Text keys compare
-- without case, dates are ISO texts. The phase registry CLVFasi comes with the registries.

-- The cycle of a product when production is not active: one row per phase.
CREATE TABLE CLVArticoliFasi (
    IdProdotto      VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdVariante      VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    NumSequenza     INTEGER NOT NULL DEFAULT 0,
    IdFase          VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdUm            VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita        FLOAT NOT NULL DEFAULT 0,
    Costo           FLOAT NOT NULL DEFAULT 0,
    CostoForfait    FLOAT NOT NULL DEFAULT 0,
    IdFornitorePref VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdFasePrec      VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdFaseSucc      VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    FlControllaFase SMALLINT NOT NULL DEFAULT 0,
    FlTipoValFP     SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo      SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdProdotto, IdVariante, IdFase)
);

-- Technical sheets: a sheet's head names its cycle of phases; each product has its sheets, one per
-- alternative and validity, one of them preferred; PRDSchedaTecnicaD are the components.
CREATE TABLE PRDSchedaTecnicaT (
    KSchedaTecT INTEGER NOT NULL PRIMARY KEY,
    DsScheda    VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCiclo     VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdScheda VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IndiceRevisione SMALLINT NOT NULL DEFAULT 0,
    Descrizione VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE PRDSchedaTecnicaD (
    KSchedaTecD    INTEGER NOT NULL PRIMARY KEY,
    KSchedaTecT    INTEGER NOT NULL,
    NumRigo        INTEGER NOT NULL DEFAULT 0,
    IdComponente   VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVarianteComp VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdFase         VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm           VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita       FLOAT NOT NULL DEFAULT 0,
    -- What the expansion of a sheet reads: the order of phases and rows, texts, the use of a
    -- semi-finished component (1 expanded as an aggregate, 0 as a semi-finished item), valuation,
    -- scrap, additional consumption and the placeholder a product's assignment replaces.
    NumOrdine      INTEGER NOT NULL DEFAULT 0,
    NumOrdineFase  INTEGER NOT NULL DEFAULT 0,
    Descrizione    VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    Note           TEXT COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoUtilizzoSL SMALLINT NOT NULL DEFAULT 0,
    FlTipoVal      SMALLINT NOT NULL DEFAULT 0,
    IdListino      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    PercRicarico   FLOAT NOT NULL DEFAULT 0,
    FlSfrido       SMALLINT NOT NULL DEFAULT 0,
    PercConsAgg    FLOAT NOT NULL DEFAULT 0,
    TipoArrConsAgg SMALLINT NOT NULL DEFAULT 0,
    NumDecConsAgg  SMALLINT NOT NULL DEFAULT 0,
    IdSegnaposto   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE PRDArticoliSchedeT (
    KSchedaTecT   INTEGER NOT NULL,
    IdProdotto    VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdVariante    VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAlternativa INTEGER NOT NULL DEFAULT 0,
    IdCostoProd   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    DataInizio    DATETIME NOT NULL,
    DataFine      DATETIME NOT NULL,
    FlAltPref     SMALLINT NOT NULL DEFAULT 0,
    -- The assignment's own key, which its placeholder substitutes (PRDArticoliSchedeTSP) refer to; a
    -- sheet may be assigned to several products and revisions move assignments between sheets, so
    -- the key is the assignment's (a row written without it takes the next one).
    KArtSktT      INTEGER NOT NULL PRIMARY KEY
);
CREATE INDEX PRDArticoliSchedeT_Scheda ON PRDArticoliSchedeT (KSchedaTecT);
CREATE INDEX PRDArticoliSchedeT_Prodotto ON PRDArticoliSchedeT (IdProdotto, IdVariante, IdAlternativa);
CREATE TABLE PRDCicliFasi (
    IdCiclo         VARCHAR(15) COLLATE NOCASE NOT NULL,
    NumSequenza     INTEGER NOT NULL,
    IdFase          VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdUm            VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita        FLOAT NOT NULL DEFAULT 0,
    Costo           FLOAT NOT NULL DEFAULT 0,
    CostoForfait    FLOAT NOT NULL DEFAULT 0,
    IdFornitorePref VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdFasePrec      VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdFaseSucc      VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    FlFaseEsterna   SMALLINT NOT NULL DEFAULT 0,
    LavorazioneHH   INTEGER NOT NULL DEFAULT 0,
    LavorazioneMM   INTEGER NOT NULL DEFAULT 0,
    LavorazioneSS   INTEGER NOT NULL DEFAULT 0,
    LavorazioneMS   INTEGER NOT NULL DEFAULT 0,
    SetupHH         INTEGER NOT NULL DEFAULT 0,
    SetupMM         INTEGER NOT NULL DEFAULT 0,
    SetupSS         INTEGER NOT NULL DEFAULT 0,
    CostoAggiuntivo FLOAT NOT NULL DEFAULT 0,
    IdRisorsaPref   VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    CapacitaQta     FLOAT NOT NULL DEFAULT 0,
    -- The hourly rates the phase gives itself (0: the resource's and operators' are read).
    CostoRisorsa    FLOAT NOT NULL DEFAULT 0,
    CostoOperatori  FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdCiclo, NumSequenza)
);
-- The details of a cycle's phases: further resources and instructions, row by row.
CREATE TABLE PRDCicliFasiD (
    IdCiclo     VARCHAR(8) COLLATE NOCASE NOT NULL,
    NumSequenza INTEGER NOT NULL,
    NumRigo     INTEGER NOT NULL,
    IdRisorsa   VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita    FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdCiclo, NumSequenza, NumRigo)
);
-- The alternative a customer prefers for a product from a date.
CREATE TABLE PRDAltClienti (
    IdCliente     VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdProdotto    VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdVariante    VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    DataInizio    DATETIME NOT NULL,
    IdAlternativa INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (IdCliente, IdProdotto, IdVariante, DataInizio)
);
-- Bills of materials, where production is not active.
CREATE TABLE DistintaBase (
    KDistintaB  INTEGER NOT NULL PRIMARY KEY,
    IdProdotto  VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdVariante  VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdScheda    VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdCostoProd VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    DataInizio  DATETIME NOT NULL,
    DataFine    DATETIME NOT NULL,
    -- The bill whose rows this one takes besides its own (0 none), and a bill of one variant.
    KDistintaRif INTEGER NOT NULL DEFAULT 0,
    FlDistintaVar SMALLINT NOT NULL DEFAULT 0
);

-- Production units, each with its five warehouses (finished, semi-finished, raw materials, scrap,
-- recoverable scrap); a unit without one of them stops the company's opening.
CREATE TABLE PRDUnitaProd (
    IdUnitaProd       VARCHAR(5) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsUnitaProd       VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzinoPF     INTEGER NOT NULL DEFAULT 0,
    IdMagazzinoSL     INTEGER NOT NULL DEFAULT 0,
    IdMagazzinoMP     INTEGER NOT NULL DEFAULT 0,
    IdMagazzinoSCA    INTEGER NOT NULL DEFAULT 0,
    IdMagazzinoSCAREC INTEGER NOT NULL DEFAULT 0,
    -- 1: the unit's plan must be computed again; 1: launched activities are bound to their slot.
    FlNonPianificabile SMALLINT NOT NULL DEFAULT 0,
    FlVincolaLanciati  SMALLINT NOT NULL DEFAULT 0,
    -- The unit's production calendar (empty: the company's).
    IdCalendario       VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    -- 1: the unit is no longer in use.
    FlUtilizzo         SMALLINT NOT NULL DEFAULT 0
);

-- How each production unit's Gantt chart looks (one row per unit; a unit without one keeps the
-- chart's own look). Colours are Windows colour integers, 0 to 24 the user's named colours; sizes in
-- pixels, the DimTesto ones in points; the templates name columns in square brackets.
CREATE TABLE PRPGanttCfg (
    IdUnitaProd        VARCHAR(5) COLLATE NOCASE NOT NULL PRIMARY KEY,
    ClBordoColonna     INTEGER DEFAULT 0,
    ClPerChiusura      INTEGER DEFAULT 0,
    ClPerPausa         INTEGER DEFAULT 0,
    ClSfondoGruppo     INTEGER DEFAULT 0,
    ClSfondoSx         INTEGER DEFAULT 0,
    ClSfondoDx         INTEGER DEFAULT 0,
    ClSfondoExtraDx    INTEGER DEFAULT 0,
    ClTitoloSx         INTEGER DEFAULT 0,
    ClTitoloDx         INTEGER DEFAULT 0,
    ClSfondoElem       INTEGER DEFAULT 0,
    ClBordoEstElem     INTEGER DEFAULT 0,
    ClBordoSelElem     INTEGER DEFAULT 0,
    ClBordoUnSelElem   INTEGER DEFAULT 0,
    DimBordoElem       INTEGER DEFAULT 0,
    DimColonna         INTEGER DEFAULT 0,
    FormatoDate        VARCHAR(30) DEFAULT '',
    AltezzaRiga        INTEGER DEFAULT 0,
    AltezzaTitolo      INTEGER DEFAULT 0,
    FlMostraGGChiusura SMALLINT DEFAULT 0,
    DimTestoSx         INTEGER DEFAULT 0,
    ClTestoSx          INTEGER DEFAULT 0,
    DimTestoElem       INTEGER DEFAULT 0,
    ClTestoElem        INTEGER DEFAULT 0,
    DimTestoTitoloSx   INTEGER DEFAULT 0,
    ClTestoTitoloSx    INTEGER DEFAULT 0,
    DimTestoTitoloDx   INTEGER DEFAULT 0,
    ClTestoTitoloDx    INTEGER DEFAULT 0,
    DimODP             INTEGER DEFAULT 150,
    DimRisorsa         INTEGER DEFAULT 120,
    DimDesRisorsa      INTEGER DEFAULT 350,
    ClSfondoSimula     INTEGER DEFAULT 13882323,
    ClSfondoProv       INTEGER DEFAULT 65535,
    ClSfondoPian       INTEGER DEFAULT 65280,
    ClSfondoLanc       INTEGER DEFAULT 128,
    ClSfondoInCor      INTEGER DEFAULT 255,
    ClSfondoEvaso      INTEGER DEFAULT 32768,
    ClSfondoEsterna    INTEGER DEFAULT 16711680,
    ClBarraCompl       INTEGER DEFAULT 0,
    FlMostraBarraCompl SMALLINT DEFAULT 1,
    ClBordoEviden      INTEGER DEFAULT 0,
    FlMostraStatoODL   SMALLINT DEFAULT 1,
    CaptionGanttR      VARCHAR(255) DEFAULT '',
    HintGanttR         VARCHAR(255) DEFAULT '',
    CaptionGanttO      VARCHAR(255) DEFAULT '',
    HintGanttO         VARCHAR(255) DEFAULT ''
);

-- Production orders, the phases of each (a phase line is a work-order line, KODL) and their
-- components.
CREATE TABLE PRDODP (
    KODP        INTEGER NOT NULL PRIMARY KEY,
    NumeroODP   INTEGER NOT NULL DEFAULT 0,
    DataODP     DATETIME,
    IdUnitaProd VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    IdProdotto  VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVariante  VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAlternativa INTEGER NOT NULL DEFAULT 0,
    Quantita    FLOAT NOT NULL DEFAULT 0,
    IdProgetto  VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    FlStato     SMALLINT NOT NULL DEFAULT 0,
    FattConvProd FLOAT NOT NULL DEFAULT 1,
    -- Deposited and closed unfinished quantities, what was netted against availability.
    QuantitaRie    FLOAT NOT NULL DEFAULT 0,
    QuantitaSal    FLOAT NOT NULL DEFAULT 0,
    QtaDispImp     FLOAT NOT NULL DEFAULT 0,
    FlSemilavorato SMALLINT NOT NULL DEFAULT 0,
    FlOrdineAperto SMALLINT NOT NULL DEFAULT 0,
    KSchedaTecT    INTEGER NOT NULL DEFAULT 0,
    IdLottoRientro VARCHAR(30) COLLATE NOCASE NOT NULL DEFAULT '',
    DataRichiesta  DATETIME,
    DataInizioSk DATETIME,
    DataFineSk  DATETIME,
    -- The order's own number and date, as the deposits' listings show them.
    NumDocumento  INTEGER NOT NULL DEFAULT 0,
    DataDocumento DATETIME
);
CREATE TABLE PRDODLFasi (
    KODL        INTEGER NOT NULL PRIMARY KEY,
    KODP        INTEGER NOT NULL,
    NumSequenza INTEGER NOT NULL DEFAULT 0,
    IdFase      VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita    FLOAT NOT NULL DEFAULT 0,
    FlStato     SMALLINT NOT NULL DEFAULT 0,
    IdRisorsa   VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdReparto   VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm        VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdProdotto  VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVariante  VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    QuantitaRie FLOAT NOT NULL DEFAULT 0,
    QuantitaSal FLOAT NOT NULL DEFAULT 0,
    -- Planned seconds of work and setup; the launch date stays empty until the launch.
    TempoLavorazione FLOAT NOT NULL DEFAULT 0,
    TempoSetup  FLOAT NOT NULL DEFAULT 0,
    DataLancio  DATETIME,
    FlFaseEsterna SMALLINT NOT NULL DEFAULT 0,
    KODLRagg    INTEGER NOT NULL DEFAULT 0,
    -- The scheduler's dates: planned start, scheduled start and end, components' commitment date.
    DataInizio  DATETIME,
    DataInizioSk DATETIME,
    DataFineSk  DATETIME,
    DataImpegnoCompSK DATETIME
);
CREATE TABLE PRDODLComponenti (
    KODLC                 INTEGER NOT NULL PRIMARY KEY,
    KODL                  INTEGER NOT NULL,
    IdComponente          VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVarianteComp        VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdFase                VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm                  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Quantita              FLOAT NOT NULL DEFAULT 0,
    FlMaterialeDaCliente  SMALLINT NOT NULL DEFAULT 0,
    FlSfrido              SMALLINT NOT NULL DEFAULT 0,
    FlMaterialeDaTerzista SMALLINT NOT NULL DEFAULT 0,
    -- The load price a returned component is valued at (1 last, 2 average; 0 none).
    FlTipoVal             SMALLINT NOT NULL DEFAULT 0,
    QuantitaUti           FLOAT NOT NULL DEFAULT 0,
    QuantitaSal           FLOAT NOT NULL DEFAULT 0,
    FlManuale             SMALLINT NOT NULL DEFAULT 0,
    FlArticoloSoloCosto   SMALLINT NOT NULL DEFAULT 0,
    IdMagazzinoImpegno    INTEGER NOT NULL DEFAULT 0,
    IdMagazzinoScarico    INTEGER NOT NULL DEFAULT 0
);

-- Subcontracting: the requests (FlTipoDoc 32: a work-order line, its key in KRigoDoc), the order rows
-- that answer them and their details.
CREATE TABLE CLVRichiesteLav (
    KRicLav   INTEGER NOT NULL PRIMARY KEY,
    KOrdTR    INTEGER NOT NULL DEFAULT 0,
    FlTipoDoc SMALLINT NOT NULL DEFAULT 0,
    KRigoDoc  INTEGER NOT NULL DEFAULT 0,
    -- 1 while an order row has been made from the request.
    FlGeneraOrd SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE CLVOrdiniRighe (
    KOrdTR        INTEGER NOT NULL PRIMARY KEY,
    KRicLav       INTEGER NOT NULL DEFAULT 0,
    IdAlternativa INTEGER NOT NULL DEFAULT 0,
    -- The order head (CLVOrdiniTeste), the row's state and its shipped, cancelled and settled
    -- quantities and amounts.
    KOrdTT INTEGER NOT NULL DEFAULT 0,
    TipoRigo SMALLINT NOT NULL DEFAULT 0,
    FlStato SMALLINT NOT NULL DEFAULT 0,
    QuantitaOrd FLOAT NOT NULL DEFAULT 0,
    QuantitaSpe FLOAT NOT NULL DEFAULT 0,
    QuantitaAnn FLOAT NOT NULL DEFAULT 0,
    QuantitaSal FLOAT NOT NULL DEFAULT 0,
    ImportoNN FLOAT NOT NULL DEFAULT 0,
    ControValoreNN FLOAT NOT NULL DEFAULT 0,
    ImportoSpedito FLOAT NOT NULL DEFAULT 0,
    ControvSpedito FLOAT NOT NULL DEFAULT 0,
    IdMagazzinoDDT INTEGER NOT NULL DEFAULT 0,
    FlOrdinatoDDT SMALLINT NOT NULL DEFAULT 0,
    FlImpegnatoDDT SMALLINT NOT NULL DEFAULT 0,
    -- The project, product and position of the row, its price and discounts, what came back (QuantitaRie, QuantitaRieSal), a flat price (FlPrezzoForf 1) and the reception state.
    IdProgetto     VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdProdotto     VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    NumOrdine      INTEGER NOT NULL DEFAULT 0,
    Prezzo         FLOAT NOT NULL DEFAULT 0,
    Sconto1        FLOAT NOT NULL DEFAULT 0,
    Sconto2        FLOAT NOT NULL DEFAULT 0,
    Sconto3        FLOAT NOT NULL DEFAULT 0,
    Sconto4        FLOAT NOT NULL DEFAULT 0,
    Sconto5        FLOAT NOT NULL DEFAULT 0,
    QuantitaRie    FLOAT NOT NULL DEFAULT 0,
    QuantitaRieSal FLOAT NOT NULL DEFAULT 0,
    FlPrezzoForf   SMALLINT NOT NULL DEFAULT 0,
    FlStatoRic     SMALLINT NOT NULL DEFAULT 0,
    -- What came back: 0 nothing, 1 part, 2 closed (the rest settled without a return).
    FlStatoRie     SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE CLVOrdiniDet (
    KOrdTD INTEGER NOT NULL PRIMARY KEY,
    KOrdTR INTEGER NOT NULL DEFAULT 0,
    -- The load price a returned component is valued at (1 last, 2 average; 0 none).
    FlTipoVal SMALLINT NOT NULL DEFAULT 0,
    KOrdTT INTEGER NOT NULL DEFAULT 0,
    QuantitaEva FLOAT NOT NULL DEFAULT 0,
    QuantitaSal FLOAT NOT NULL DEFAULT 0,
    -- Ordered, returned and closed without a return.
    Quantita       FLOAT NOT NULL DEFAULT 0,
    QuantitaRie    FLOAT NOT NULL DEFAULT 0,
    QuantitaRieSal FLOAT NOT NULL DEFAULT 0
);

-- Production deposits with the components they consumed (and their batch details), and the
-- components of subcontractor returns.
CREATE TABLE PRDVersamenti (
    KVersamento INTEGER NOT NULL PRIMARY KEY,
    DataVersamento DATETIME,
    FlSaltaFase SMALLINT NOT NULL DEFAULT 0,
    -- The deposits of a work-order phase.
    KODL        INTEGER NOT NULL DEFAULT 0,
    IdProdotto  VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    -- What the deposit cost: work and setup seconds, the flat and additional cost, the hourly costs and values of operators and resources.
    IdVariante     VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino    INTEGER NOT NULL DEFAULT 0,
    TempoLavorazione FLOAT NOT NULL DEFAULT 0,
    TempoSetup     FLOAT NOT NULL DEFAULT 0,
    CostoForfait   FLOAT NOT NULL DEFAULT 0,
    CostoAggiuntivo FLOAT NOT NULL DEFAULT 0,
    CostoOperatori FLOAT NOT NULL DEFAULT 0,
    CostoRisorsa   FLOAT NOT NULL DEFAULT 0,
    ValoreOperatori FLOAT NOT NULL DEFAULT 0,
    ValoreRisorsa  FLOAT NOT NULL DEFAULT 0,
    -- The activity, the processing movement and its day, who deposited on which resource, and the
    -- quantities: good, not to be worked further, scrap, recoverable scrap, closed unfinished.
    KODLSK         INTEGER NOT NULL DEFAULT 0,
    KMovimentiBM   INTEGER NOT NULL DEFAULT 0,
    DataMovimento  DATETIME,
    IdOperatore    VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdRisorsa      VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    QuantitaRie    FLOAT NOT NULL DEFAULT 0,
    QuantitaRnl    FLOAT NOT NULL DEFAULT 0,
    QuantitaSca    FLOAT NOT NULL DEFAULT 0,
    QuantitaScaRec FLOAT NOT NULL DEFAULT 0,
    QuantitaSal    FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX PRDVersamenti_Attivita ON PRDVersamenti (KODL, KODLSK);
CREATE INDEX PRDVersamenti_Movimento ON PRDVersamenti (KMovimentiBM);
CREATE TABLE PRDVersamentiC (
    KVersamentoC       INTEGER NOT NULL PRIMARY KEY,
    KVersamento        INTEGER NOT NULL,
    KODLC              INTEGER NOT NULL DEFAULT 0,
    IdComponente       VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVarianteComp     VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm               VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzinoScarico INTEGER NOT NULL DEFAULT 0,
    QuantitaUti        FLOAT NOT NULL DEFAULT 0,
    QuantitaSca        FLOAT NOT NULL DEFAULT 0,
    QuantitaScaRec     FLOAT NOT NULL DEFAULT 0
);
CREATE TABLE PRDVersamentiCD (
    KVersamentoCD  INTEGER NOT NULL PRIMARY KEY,
    KVersamentoC   INTEGER NOT NULL,
    IdLotto        VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',
    Gruppo         VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    QuantitaUti    FLOAT NOT NULL DEFAULT 0,
    QuantitaSca    FLOAT NOT NULL DEFAULT 0,
    QuantitaScaRec FLOAT NOT NULL DEFAULT 0
);
-- The subcontracting returns: the head of a return, its received rows (FlTipoQuantita 0 the goods
-- received; their lots are the quantity details of type 23) and its components (below).
CREATE TABLE CLVMovRientro (
    KMovRie     INTEGER NOT NULL PRIMARY KEY,
    IdProdotto  VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    DataMovimento DATETIME,
    -- The return's head; whether the row was invoiced (0 no, 1 yes, -1 not to invoice).
    KMovRieT INTEGER NOT NULL DEFAULT 0,
    FlGenFattura SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE CLVMovRientroD (
    KMovRieD       INTEGER NOT NULL PRIMARY KEY,
    KMovRie        INTEGER NOT NULL,
    FlTipoQuantita SMALLINT NOT NULL DEFAULT 0,
    Quantita       FLOAT NOT NULL DEFAULT 0,
    -- The subcontractor order row the returned goods answer.
    KOrdTR         INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE CLVMovRientroDC (
    KMovRieDC    INTEGER NOT NULL PRIMARY KEY,
    KMovRie      INTEGER NOT NULL,
    KMovRieD     INTEGER NOT NULL DEFAULT 0,
    IdComponente VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdFase       VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm         VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino  INTEGER NOT NULL DEFAULT 0,
    Quantita     FLOAT NOT NULL DEFAULT 0,
    -- The subcontracting order's component the return answers.
    KOrdTD       INTEGER NOT NULL DEFAULT 0
);
-- The phase warehouse's balances (CLVEsistenzeArtFase) are the stock schema's (magazzino.sql).

-- The production periods: ten schemes, each a kind (0 days, 1 weeks, 2 thirds of a month, 3 half
-- months, 4 months) and how many of them make a period; the first row by KConfigurazione counts.
CREATE TABLE PRDCfgPeriodi (
    KConfigurazione INTEGER NOT NULL PRIMARY KEY,
    FlTipo01 SMALLINT NOT NULL DEFAULT 0, NRipetizioni01 INTEGER NOT NULL DEFAULT 1,
    FlTipo02 SMALLINT NOT NULL DEFAULT 0, NRipetizioni02 INTEGER NOT NULL DEFAULT 1,
    FlTipo03 SMALLINT NOT NULL DEFAULT 0, NRipetizioni03 INTEGER NOT NULL DEFAULT 1,
    FlTipo04 SMALLINT NOT NULL DEFAULT 0, NRipetizioni04 INTEGER NOT NULL DEFAULT 1,
    FlTipo05 SMALLINT NOT NULL DEFAULT 0, NRipetizioni05 INTEGER NOT NULL DEFAULT 1,
    FlTipo06 SMALLINT NOT NULL DEFAULT 0, NRipetizioni06 INTEGER NOT NULL DEFAULT 1,
    FlTipo07 SMALLINT NOT NULL DEFAULT 0, NRipetizioni07 INTEGER NOT NULL DEFAULT 1,
    FlTipo08 SMALLINT NOT NULL DEFAULT 0, NRipetizioni08 INTEGER NOT NULL DEFAULT 1,
    FlTipo09 SMALLINT NOT NULL DEFAULT 0, NRipetizioni09 INTEGER NOT NULL DEFAULT 1,
    FlTipo10 SMALLINT NOT NULL DEFAULT 0, NRipetizioni10 INTEGER NOT NULL DEFAULT 1
);
-- Every day of the calendar with its period under each scheme (-1: a kind none of the five).
CREATE TABLE PRDDatePeriodi (
    Data      DATETIME NOT NULL PRIMARY KEY,
    Periodo01 INTEGER NOT NULL DEFAULT 0,
    Periodo02 INTEGER NOT NULL DEFAULT 0,
    Periodo03 INTEGER NOT NULL DEFAULT 0,
    Periodo04 INTEGER NOT NULL DEFAULT 0,
    Periodo05 INTEGER NOT NULL DEFAULT 0,
    Periodo06 INTEGER NOT NULL DEFAULT 0,
    Periodo07 INTEGER NOT NULL DEFAULT 0,
    Periodo08 INTEGER NOT NULL DEFAULT 0,
    Periodo09 INTEGER NOT NULL DEFAULT 0,
    Periodo10 INTEGER NOT NULL DEFAULT 0
);

-- The production module's registries: cycles (their phases are PRDCicliFasi), departments and the
-- resources that work in them (a resource's work-in-progress warehouse, else its department's, is
-- where launched work orders draw their components), resource groups, operators, activity types,
-- placeholders and the heads of the production documents.
CREATE TABLE PRDCicli (
    IdCiclo   VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsCiclo   VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm      VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Note      TEXT
);
CREATE TABLE PRDReparti (
    IdReparto      VARCHAR(5) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsReparto      VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUnitaProd    VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzinoWip INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE PRDRisorse (
    IdRisorsa       VARCHAR(15) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsRisorsa       VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdReparto       VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    IdGruppoRisorse VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzinoWip  INTEGER NOT NULL DEFAULT 0,
    FlNonAssistita  SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE PRDRisorseGruppi (
    IdGruppoRisorse VARCHAR(5) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsGruppoRisorse VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE PRDTipiAttivita (
    IdTipoAttivita VARCHAR(5) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsTipoAttivita VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT ''
);
-- The time bands of a day, in hours as reals (22.5 is half past ten at night); a band whose end is
-- not after its start runs across midnight.
CREATE TABLE PRDFasceOrarie (
    IdFasciaOraria INTEGER NOT NULL PRIMARY KEY,
    DsFasciaOraria VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    OraInizio      FLOAT NOT NULL DEFAULT 0,
    OraFine        FLOAT NOT NULL DEFAULT 0
);
CREATE TABLE PRDOperatori (
    IdOperatore    VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsOperatore    VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTipoAttivita VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUnitaProd    VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    -- 1: obsolete, refused on movements from DataObsoleto on.
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0,
    DataObsoleto   DATETIME
);
CREATE TABLE PRDSegnaposto (
    IdSegnaposto VARCHAR(22) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsSegnaposto VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT ''
);
CREATE TABLE PRDBPTeste (
    KBPTesta      INTEGER NOT NULL PRIMARY KEY,
    NumDocumento  INTEGER NOT NULL DEFAULT 0,
    DataDocumento DATETIME,
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUnitaProd   VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT ''
);

-- Work orders gathered into one group that is worked as one (FlStato 0 open, 1 closed), the
-- scheduled activities of a work order (they follow its state), the details of its components,
-- the kinds of job events, and the production log.
CREATE TABLE PRDODLFasiRagg (
    KODLRagg    INTEGER NOT NULL PRIMARY KEY,
    Descrizione VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    IdRisorsa   VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUnitaProd VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    FlStato     SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE PRDODLFasiSK (
    KODLSK        INTEGER NOT NULL PRIMARY KEY,
    KODL          INTEGER NOT NULL DEFAULT 0,
    KODP          INTEGER NOT NULL DEFAULT 0,
    FlStato       SMALLINT NOT NULL DEFAULT 0,
    FlSchedulato  SMALLINT NOT NULL DEFAULT 0,
    FlVincolata   SMALLINT NOT NULL DEFAULT 0,
    FlModManuale  SMALLINT NOT NULL DEFAULT 0,
    QuantitaRie   FLOAT NOT NULL DEFAULT 0,
    -- What the realignment copies from the work order and the priority it takes from the requests.
    NumSequenza   INTEGER NOT NULL DEFAULT 0,
    Quantita      FLOAT NOT NULL DEFAULT 0,
    QuantitaODL   FLOAT NOT NULL DEFAULT 0,
    TempoSetup    FLOAT NOT NULL DEFAULT 0,
    TempoLavorazione FLOAT NOT NULL DEFAULT 0,
    IdRisorsa     VARCHAR(15) COLLATE NOCASE NOT NULL DEFAULT '',
    DataVincolata DATETIME,
    LivPriorita   SMALLINT NOT NULL DEFAULT 5
);
CREATE INDEX PRDODLFasiSK_ODL ON PRDODLFasiSK (KODL);
CREATE TABLE PRDODLComponentiD (
    KODLCD      INTEGER NOT NULL PRIMARY KEY,
    KODLC       INTEGER NOT NULL DEFAULT 0,
    Quantita    FLOAT NOT NULL DEFAULT 0,
    QuantitaUti FLOAT NOT NULL DEFAULT 0,
    QuantitaSal FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX PRDODLComponentiD_Componente ON PRDODLComponentiD (KODLC);
CREATE TABLE PRDEventiDef (
    IdEvento      VARCHAR(5) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsEvento      VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    FlTipoEvento  SMALLINT NOT NULL DEFAULT 0,
    FlAddebitoODL SMALLINT NOT NULL DEFAULT 0
);
CREATE TABLE PRDLogOperazioni (
    KLog        INTEGER NOT NULL PRIMARY KEY,
    Data        DATETIME,
    Ora         FLOAT NOT NULL DEFAULT 0,
    PDL         VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    IdOperatore SMALLINT NOT NULL DEFAULT 0,
    Evento      VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    Testo       TEXT
);

-- Production forecasts: the heads, numbered by causal, year and series.
CREATE TABLE PrevProduzTeste (
    KPrevT        INTEGER NOT NULL PRIMARY KEY,
    IdCausale     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Anno          SMALLINT NOT NULL DEFAULT 0,
    Serie         SMALLINT NOT NULL DEFAULT 1,
    Numero        INTEGER NOT NULL DEFAULT 0,
    DataDocumento DATETIME,
    IdUnitaProd   VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    Descrizione   VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    FlStato       SMALLINT NOT NULL DEFAULT 0
);

-- Protocolli delle previsioni di produzione: l'ultimo numero dato per anno e serie.
CREATE TABLE ProtPrevProd (
    Anno        SMALLINT NOT NULL,
    Serie       SMALLINT NOT NULL,
    Progressivo INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (Anno, Serie)
);

-- Users and operators enabled on the production units.
CREATE TABLE PRDUnitaProdUtenti (
    IdUtente    SMALLINT NOT NULL,
    IdUnitaProd VARCHAR(5) COLLATE NOCASE NOT NULL,
    PRIMARY KEY (IdUtente, IdUnitaProd)
);
CREATE TABLE PRDUnitaProdOperatori (
    IdOperatore SMALLINT NOT NULL,
    IdUnitaProd VARCHAR(5) COLLATE NOCASE NOT NULL,
    PRIMARY KEY (IdOperatore, IdUnitaProd)
);

-- Routing of products to units: warehouse 0, an empty category or an empty product match any.
CREATE TABLE PRDUnitaProdAss (
    KUnitaProdAss INTEGER NOT NULL PRIMARY KEY,
    IdUnitaProd   VARCHAR(5) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMagazzino   INTEGER NOT NULL DEFAULT 0,
    IdCategoria   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdProdotto    VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT ''
);

-- Working days production must end before a delivery: by delivery zone (empty account type and
-- account, destination 0), or by customer and destination (0 the customer's seat).
CREATE TABLE PRDTempiConsegna (
    IdZonaConsegna VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdContoTp      VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto        VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    NumGiorni      SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo     SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdZonaConsegna, IdContoTp, IdConto, IdDestinazione)
);

-- The alternative chosen on a customer-order row for a product and variant.
CREATE TABLE PRDOrdiniAlt (
    KOrdineT      INTEGER NOT NULL,
    KOrdineR      INTEGER NOT NULL,
    IdProdotto    VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdVariante    VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAlternativa INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (KOrdineT, KOrdineR, IdProdotto, IdVariante)
);
