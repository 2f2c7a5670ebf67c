-- The CRM's tables of the company database, written by scripts/genera_script_crm.py: do not edit.
-- Flags, states and keys are integers; texts compare without regard to case.

-- Activity movements: one row per call, visit, appointment, task or e-mail.
CREATE TABLE IF NOT EXISTS xcom_Movimenti (
    KMovimenti INTEGER NOT NULL DEFAULT 0,
    Anno SMALLINT DEFAULT 0,
    Numero INTEGER DEFAULT 0,
    Data DATETIME,
    DataUltMod DATETIME,
    OraIns FLOAT DEFAULT 0,
    IdContoTp VARCHAR(2) COLLATE NOCASE DEFAULT '',
    IdConto VARCHAR(8) COLLATE NOCASE DEFAULT '',
    IdDestinazione SMALLINT DEFAULT 0,
    IdContatto SMALLINT DEFAULT 0,
    Referente VARCHAR(60) COLLATE NOCASE DEFAULT '',
    IdTipoAttivita VARCHAR(10) COLLATE NOCASE DEFAULT '',
    IdTipologiaAtt SMALLINT DEFAULT 0,
    IdGruppoAttivita VARCHAR(10) COLLATE NOCASE DEFAULT '',
    Descrizione VARCHAR(60) COLLATE NOCASE DEFAULT '',
    Note TEXT COLLATE NOCASE DEFAULT '',
    IdOperatore SMALLINT DEFAULT 0,
    IdGruppo VARCHAR(8) COLLATE NOCASE DEFAULT '',
    DataInizio DATETIME,
    OraIni FLOAT DEFAULT 0,
    DataFine DATETIME,
    OraFin FLOAT DEFAULT 0,
    FlStato SMALLINT DEFAULT 0,
    FlPriorita SMALLINT DEFAULT 0,
    DataChiusura DATETIME,
    OraChiusura FLOAT DEFAULT 0,
    IdOperatoreChi SMALLINT DEFAULT 0,
    IdTipoEsito VARCHAR(10) COLLATE NOCASE DEFAULT '',
    NoteChiusura TEXT COLLATE NOCASE DEFAULT '',
    IdTipoAttivitaSucc VARCHAR(10) COLLATE NOCASE DEFAULT '',
    FlTipoDestAttSucc SMALLINT DEFAULT 0,
    KMovimentiA INTEGER DEFAULT 0,
    KMovimentiOri INTEGER DEFAULT 0,
    KMovimentiSucc INTEGER DEFAULT 0,
    IdTesto VARCHAR(8) COLLATE NOCASE DEFAULT '',
    FlMailInterna SMALLINT DEFAULT 0,
    IdTestoChiusura VARCHAR(8) COLLATE NOCASE DEFAULT '',
    FlTipoDestChiusura SMALLINT DEFAULT 0,
    FlMailChiusura SMALLINT DEFAULT 0,
    AnnoPra SMALLINT DEFAULT 0,
    NumeroPra INTEGER DEFAULT 0,
    IdObiettivo INTEGER DEFAULT 0,
    IdReparto VARCHAR(8) COLLATE NOCASE DEFAULT '',
    IdAgente1 VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdAgente2 VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdProgetto VARCHAR(15) COLLATE NOCASE DEFAULT '',
    Importo FLOAT DEFAULT 0,
    IdDivisa VARCHAR(3) COLLATE NOCASE DEFAULT '',
    PercFatt FLOAT DEFAULT 0,
    DataPrev DATETIME,
    NumeroTrattativa INTEGER DEFAULT 0,
    SiglaTrattativa VARCHAR(5) COLLATE NOCASE DEFAULT '',
    FlTrattGenerata SMALLINT DEFAULT 0,
    FlAssistenze SMALLINT DEFAULT 0,
    KAssistenza INTEGER DEFAULT 0,
    IdChiamata INTEGER DEFAULT 0,
    TipoChiamata VARCHAR(1) COLLATE NOCASE DEFAULT '',
    NrTelefono VARCHAR(25) COLLATE NOCASE DEFAULT '',
    ExtTelefono VARCHAR(8) COLLATE NOCASE DEFAULT '',
    NrChiamate SMALLINT DEFAULT 0,
    FlOrigine SMALLINT DEFAULT 0,
    KInvioT INTEGER DEFAULT 0,
    kPostIN INTEGER DEFAULT 0,
    PRIMARY KEY (KMovimenti)
);
CREATE UNIQUE INDEX IF NOT EXISTS UQ_xcom_Movimenti_Anno_Numero ON xcom_Movimenti (Anno, Numero);
CREATE INDEX IF NOT EXISTS IX_xcom_Movimenti_DataInizio ON xcom_Movimenti (DataInizio);
CREATE INDEX IF NOT EXISTS IX_xcom_Movimenti_Data_Numero ON xcom_Movimenti (Data, Numero);
CREATE INDEX IF NOT EXISTS IX_xcom_Movimenti_IdContoTp_IdConto_IdDestinazione ON xcom_Movimenti (IdContoTp, IdConto, IdDestinazione);
CREATE INDEX IF NOT EXISTS IX_xcom_Movimenti_AnnoPra_NumeroPra ON xcom_Movimenti (AnnoPra, NumeroPra);
CREATE INDEX IF NOT EXISTS IX_xcom_Movimenti_FlStato_DataInizio_OraIni ON xcom_Movimenti (FlStato, DataInizio, OraIni);

-- Users (FlTipo 0) and resources (FlTipo 1) assigned to a movement.
CREATE TABLE IF NOT EXISTS xcom_MovimentiD (
    KMovimenti INTEGER NOT NULL DEFAULT 0,
    IdOperatore SMALLINT NOT NULL DEFAULT 0,
    FlTipo SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (KMovimenti, IdOperatore, FlTipo)
);

-- Suite documents linked to a movement.
CREATE TABLE IF NOT EXISTS xcom_MovimentiDoc (
    KMovimenti INTEGER NOT NULL DEFAULT 0,
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 0,
    KTestaDoc INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (KMovimenti, FlTipoDocumento, KTestaDoc)
);

-- Negotiation rows of a movement.
CREATE TABLE IF NOT EXISTS xcom_MovimentiTrattative (
    KTrattative INTEGER NOT NULL DEFAULT 0,
    KMovimenti INTEGER DEFAULT 0,
    Data DATETIME,
    DataPrevista DATETIME,
    IdTipoTrattativa VARCHAR(10) COLLATE NOCASE DEFAULT '',
    Quantita FLOAT DEFAULT 0,
    Prezzo FLOAT DEFAULT 0,
    Importo FLOAT DEFAULT 0,
    IdDivisa VARCHAR(3) COLLATE NOCASE DEFAULT '',
    CostoAgente FLOAT DEFAULT 0,
    IdTipoEsitoTraCli VARCHAR(8) COLLATE NOCASE DEFAULT '',
    IdTipoEsitoTraInt VARCHAR(8) COLLATE NOCASE DEFAULT '',
    IdTipoEsitoTra VARCHAR(8) COLLATE NOCASE DEFAULT '',
    DsNote TEXT COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (KTrattative)
);
CREATE INDEX IF NOT EXISTS IX_xcom_MovimentiTrattative_KMovimenti ON xcom_MovimentiTrattative (KMovimenti);

-- Attachments of a movement kept in folders.
CREATE TABLE IF NOT EXISTS xcom_MovimentiAll (
    KAllegato INTEGER NOT NULL DEFAULT 0,
    KMovimenti INTEGER DEFAULT 0,
    DsAllegato VARCHAR(50) COLLATE NOCASE DEFAULT '',
    Descrizione VARCHAR(60) COLLATE NOCASE DEFAULT '',
    Data DATETIME,
    IdEmail VARCHAR(80) COLLATE NOCASE DEFAULT '',
    FlOrigine SMALLINT DEFAULT 0,
    ChiaveAllegato VARCHAR(60) COLLATE NOCASE DEFAULT '',
    IdCategoria VARCHAR(8) COLLATE NOCASE DEFAULT '',
    IdSottoCategoria VARCHAR(8) COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (KAllegato)
);
CREATE INDEX IF NOT EXISTS IX_xcom_MovimentiAll_KMovimenti ON xcom_MovimentiAll (KMovimenti);

-- Collections of the movements of mass activities.
CREATE TABLE IF NOT EXISTS xcom_MovimentiMar (
    KMovimenti INTEGER NOT NULL DEFAULT 0,
    IdCollezione VARCHAR(6) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (KMovimenti, IdCollezione)
);

-- Sectors of the movements of mass activities.
CREATE TABLE IF NOT EXISTS xcom_MovimentiSet (
    KMovimenti INTEGER NOT NULL DEFAULT 0,
    IdSettore VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (KMovimenti, IdSettore)
);

-- The CRM activity type a suite document starts, by document type and cause.
CREATE TABLE IF NOT EXISTS xcom_DocumentiKp7 (
    FlTipoDocumento SMALLINT NOT NULL DEFAULT 0,
    IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdTipoAttivita VARCHAR(10) COLLATE NOCASE DEFAULT '',
    FlUtilizzo SMALLINT DEFAULT 0,
    kPostIN INTEGER DEFAULT 0,
    kTrasferimento INTEGER DEFAULT 0,
    PRIMARY KEY (FlTipoDocumento, IdCausale)
);

-- Last number issued per counter kind (0 movements, 1 attachment files, 3 cases) and year.
CREATE TABLE IF NOT EXISTS xcom_Progressivi (
    TipoNumero SMALLINT NOT NULL DEFAULT 0,
    Anno SMALLINT NOT NULL DEFAULT 0,
    Numero INTEGER DEFAULT 0,
    PRIMARY KEY (TipoNumero, Anno)
);

-- CRM users: the suite user's code, and the parameters as Name=Value lines.
CREATE TABLE IF NOT EXISTS xcom_Utenti (
    IdOperatore SMALLINT NOT NULL DEFAULT 0,
    DsOperatore VARCHAR(50) COLLATE NOCASE DEFAULT '',
    Parametri TEXT COLLATE NOCASE DEFAULT '',
    FlUtilizzo SMALLINT DEFAULT 0,
    PRIMARY KEY (IdOperatore)
);

-- Resources of the agenda (rooms, vehicles, ...); their codes may equal users' codes.
CREATE TABLE IF NOT EXISTS xcom_Risorse (
    IdOperatore SMALLINT NOT NULL DEFAULT 0,
    DsRisorsa VARCHAR(50) COLLATE NOCASE DEFAULT '',
    FlUtilizzo SMALLINT DEFAULT 0,
    Note TEXT COLLATE NOCASE DEFAULT '',
    kPostIN INTEGER DEFAULT 0,
    kTrasferimento INTEGER DEFAULT 0,
    PRIMARY KEY (IdOperatore)
);

-- Groups of CRM users.
CREATE TABLE IF NOT EXISTS xcom_GruppiUtenti (
    IdGruppo VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DsGruppo VARCHAR(50) COLLATE NOCASE DEFAULT '',
    Note TEXT COLLATE NOCASE DEFAULT '',
    kPostIN INTEGER DEFAULT 0,
    FlUtilizzo SMALLINT DEFAULT 0,
    PRIMARY KEY (IdGruppo)
);

-- Members of the user groups.
CREATE TABLE IF NOT EXISTS xcom_AssGruUte (
    IdGruppo VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdOperatore SMALLINT NOT NULL DEFAULT 0,
    PRIMARY KEY (IdGruppo, IdOperatore)
);

-- Groups of agents.
CREATE TABLE IF NOT EXISTS xcom_GruppiAgenti (
    IdGruppo VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DsGruppo VARCHAR(50) COLLATE NOCASE DEFAULT '',
    Note TEXT COLLATE NOCASE DEFAULT '',
    kPostIN INTEGER DEFAULT 0,
    FlUtilizzo SMALLINT DEFAULT 0,
    PRIMARY KEY (IdGruppo)
);

-- Agents of the agent groups.
CREATE TABLE IF NOT EXISTS xcom_AssGruAge (
    IdGruppo VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdAgente VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    PRIMARY KEY (IdGruppo, IdAgente)
);

-- Activity types.
CREATE TABLE IF NOT EXISTS xcom_TipoAttivita (
    IdTipoAttivita VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    DsTipoAttivita VARCHAR(50) COLLATE NOCASE DEFAULT '',
    IdGruppo VARCHAR(10) COLLATE NOCASE DEFAULT '',
    FlAgenda SMALLINT DEFAULT 0,
    FlDoList SMALLINT DEFAULT 0,
    FlAttivita SMALLINT DEFAULT 0,
    FlStato SMALLINT DEFAULT 0,
    IdTipoAttivitaSucc VARCHAR(10) COLLATE NOCASE DEFAULT '',
    FlEmailCli SMALLINT DEFAULT 0,
    IdTesto VARCHAR(8) COLLATE NOCASE DEFAULT '',
    DurataMinima FLOAT DEFAULT 0,
    FlPratica SMALLINT DEFAULT 0,
    IdTipologiaAtt SMALLINT DEFAULT 0,
    FlUtilizzo SMALLINT DEFAULT 0,
    FlExportApp SMALLINT DEFAULT 0,
    FlSmartAttivitaApp SMALLINT DEFAULT 0,
    FlEmailUtenteApp SMALLINT DEFAULT 0,
    FlEmailCCApp TEXT COLLATE NOCASE DEFAULT '',
    kPostIN INTEGER DEFAULT 0,
    PRIMARY KEY (IdTipoAttivita)
);

-- Outcomes of the activities.
CREATE TABLE IF NOT EXISTS xcom_Esiti (
    IdTipoEsito VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    DsEsito VARCHAR(50) COLLATE NOCASE DEFAULT '',
    Giorni SMALLINT DEFAULT 0,
    IdTipoAttivita VARCHAR(10) COLLATE NOCASE DEFAULT '',
    FlStato SMALLINT DEFAULT 0,
    IdTestoChiusura VARCHAR(8) COLLATE NOCASE DEFAULT '',
    FlTipoDestChiusura SMALLINT DEFAULT 0,
    FlTipoDestAttSucc SMALLINT DEFAULT 0,
    FlUtilizzo SMALLINT DEFAULT 0,
    kPostIN INTEGER DEFAULT 0,
    PRIMARY KEY (IdTipoEsito)
);

-- Outcome probabilities of the negotiations.
CREATE TABLE IF NOT EXISTS xcom_TipoEsitiTrattative (
    IdTipoEsitoTra VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DsEsito VARCHAR(100) COLLATE NOCASE DEFAULT '',
    FlStato SMALLINT DEFAULT 0,
    FlStatoTrf SMALLINT DEFAULT 0,
    kPostIN INTEGER DEFAULT 0,
    kTrasferimento INTEGER DEFAULT 0,
    PRIMARY KEY (IdTipoEsitoTra)
);

-- Negotiation types.
CREATE TABLE IF NOT EXISTS xcom_TipoTrattativa (
    IdTipoTrattativa VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    DsTipoTrattativa VARCHAR(50) COLLATE NOCASE DEFAULT '',
    DsNote TEXT COLLATE NOCASE DEFAULT '',
    kPostIN INTEGER DEFAULT 0,
    FlUtilizzo SMALLINT DEFAULT 0,
    FlStatoTrf SMALLINT DEFAULT 0,
    kTrasferimento INTEGER DEFAULT 0,
    PRIMARY KEY (IdTipoTrattativa)
);

-- Activity groups.
CREATE TABLE IF NOT EXISTS xcom_GruppiAttivita (
    IdGruppo VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '',
    DsGruppo VARCHAR(50) COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (IdGruppo)
);

-- Activity categories.
CREATE TABLE IF NOT EXISTS xcom_TipologiaAtt (
    IdTipologiaAtt SMALLINT NOT NULL DEFAULT 0,
    DsTipologiaAtt VARCHAR(50) COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (IdTipologiaAtt)
);

-- Cases: dossiers of an account grouping activities, numbered per year.
CREATE TABLE IF NOT EXISTS xcom_Pratiche (
    AnnoPra SMALLINT NOT NULL DEFAULT 0,
    NumeroPra INTEGER NOT NULL DEFAULT 0,
    KPratica INTEGER DEFAULT 0,
    DsPratica VARCHAR(50) COLLATE NOCASE DEFAULT '',
    Note TEXT COLLATE NOCASE DEFAULT '',
    FlStatoPra SMALLINT DEFAULT 0,
    IdOperatore SMALLINT DEFAULT 0,
    Data DATETIME,
    OraIns FLOAT DEFAULT 0,
    DataChiusura DATETIME,
    IdOperatoreChi SMALLINT DEFAULT 0,
    DataPrev DATETIME,
    IdContoTp VARCHAR(2) COLLATE NOCASE DEFAULT '',
    IdConto VARCHAR(8) COLLATE NOCASE DEFAULT '',
    IdDestinazione SMALLINT DEFAULT 0,
    IdTipoPra VARCHAR(8) COLLATE NOCASE DEFAULT '',
    FlAssocia SMALLINT DEFAULT 0,
    IdAgente1 VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdAgente2 VARCHAR(3) COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (AnnoPra, NumeroPra)
);
CREATE UNIQUE INDEX IF NOT EXISTS UQ_xcom_Pratiche_KPratica ON xcom_Pratiche (KPratica);
CREATE INDEX IF NOT EXISTS IX_xcom_Pratiche_IdContoTp_IdConto ON xcom_Pratiche (IdContoTp, IdConto);

-- Case types.
CREATE TABLE IF NOT EXISTS xcom_TipoPratic (
    IdTipoPra VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DsTipoPra VARCHAR(50) COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (IdTipoPra)
);

-- Acquisition sources.
CREATE TABLE IF NOT EXISTS xcom_FontiAcq (
    IdFonte VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DsFonte VARCHAR(100) COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (IdFonte)
);

-- Account typologies.
CREATE TABLE IF NOT EXISTS xcom_TipoAnagrafica (
    IdTipologia VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DsTipologia VARCHAR(100) COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (IdTipologia)
);

-- Evaluation typologies.
CREATE TABLE IF NOT EXISTS xcom_TipoValutazione (
    IdValutazione VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DsValutazione VARCHAR(50) COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (IdValutazione)
);

-- CRM account states.
CREATE TABLE IF NOT EXISTS xcom_StatoAnagr (
    IdStato SMALLINT NOT NULL DEFAULT 0,
    DsStato VARCHAR(100) COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (IdStato)
);

-- Priority levels.
CREATE TABLE IF NOT EXISTS xcom_TipoPriorita (
    IdPriorita VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DsPriorita VARCHAR(100) COLLATE NOCASE DEFAULT '',
    Note TEXT COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (IdPriorita)
);

-- Visit periodicities.
CREATE TABLE IF NOT EXISTS xcom_TipoPeriodicita (
    IdPeriodicita VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DsPeriodicita VARCHAR(100) COLLATE NOCASE DEFAULT '',
    Giorni SMALLINT DEFAULT 0,
    Note TEXT COLLATE NOCASE DEFAULT '',
    FlStatoTrf SMALLINT DEFAULT 0,
    kPostIN INTEGER DEFAULT 0,
    kTrasferimento INTEGER DEFAULT 0,
    PRIMARY KEY (IdPeriodicita)
);

-- Yearly-turnover classes.
CREATE TABLE IF NOT EXISTS xcom_FattAnnuo (
    IdFattAnnuo SMALLINT NOT NULL DEFAULT 0,
    DsFattAnnuo VARCHAR(50) COLLATE NOCASE DEFAULT '',
    FlStatoTrf SMALLINT DEFAULT 0,
    kPostIN INTEGER DEFAULT 0,
    kTrasferimento INTEGER DEFAULT 0,
    PRIMARY KEY (IdFattAnnuo)
);

-- Employee-count classes.
CREATE TABLE IF NOT EXISTS xcom_NumDip (
    IdNumDip SMALLINT NOT NULL DEFAULT 0,
    DsNumDip VARCHAR(50) COLLATE NOCASE DEFAULT '',
    FlStatoTrf SMALLINT DEFAULT 0,
    kPostIN INTEGER DEFAULT 0,
    kTrasferimento INTEGER DEFAULT 0,
    PRIMARY KEY (IdNumDip)
);

-- Free codes of the accounts; FlPosizione: which of the five labelled codes (0 any).
CREATE TABLE IF NOT EXISTS xcom_TabCodifiche (
    IdCodifica VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DsCodifica VARCHAR(50) COLLATE NOCASE DEFAULT '',
    FlPosizione SMALLINT DEFAULT 0,
    PRIMARY KEY (IdCodifica)
);

-- E-mail texts: a subject and a body, or the file that holds the body.
CREATE TABLE IF NOT EXISTS xcom_TestiInvio (
    IdTesto VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DsTesto VARCHAR(50) COLLATE NOCASE DEFAULT '',
    Oggetto VARCHAR(150) COLLATE NOCASE DEFAULT '',
    Corpo TEXT COLLATE NOCASE DEFAULT '',
    DocEsterno TEXT COLLATE NOCASE DEFAULT '',
    FlUtilizzo SMALLINT DEFAULT 0,
    kPostIN INTEGER DEFAULT 0,
    PRIMARY KEY (IdTesto)
);

-- Attachment categories.
CREATE TABLE IF NOT EXISTS xcom_CategAllegati (
    IdCategoria VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DsCategoria VARCHAR(50) COLLATE NOCASE DEFAULT '',
    kPostIN INTEGER DEFAULT 0,
    FlUtilizzo SMALLINT DEFAULT 0,
    PRIMARY KEY (IdCategoria)
);

-- Attachment subcategories.
CREATE TABLE IF NOT EXISTS xcom_SottoCatAllegati (
    IdSottoCategoria VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DsSottoCategoria VARCHAR(50) COLLATE NOCASE DEFAULT '',
    IdCategoria VARCHAR(8) COLLATE NOCASE DEFAULT '',
    kPostIN INTEGER DEFAULT 0,
    FlUtilizzo SMALLINT DEFAULT 0,
    PRIMARY KEY (IdSottoCategoria)
);

-- Marital states.
CREATE TABLE IF NOT EXISTS xcom_StatoCivile (
    IdStatoCivile SMALLINT NOT NULL DEFAULT 0,
    DsStatoCivile VARCHAR(100) COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (IdStatoCivile)
);

-- Contact qualifications.
CREATE TABLE IF NOT EXISTS xcom_QualificheCont (
    IdQualifica VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    Qualifica VARCHAR(50) COLLATE NOCASE DEFAULT '',
    FlStatoTrf SMALLINT DEFAULT 0,
    kPostIN INTEGER DEFAULT 0,
    kTrasferimento INTEGER DEFAULT 0,
    PRIMARY KEY (IdQualifica)
);

-- Contact titles.
CREATE TABLE IF NOT EXISTS xcom_TitoliCont (
    IdTitolo VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DsTitolo VARCHAR(100) COLLATE NOCASE DEFAULT '',
    FlStatoTrf SMALLINT DEFAULT 0,
    kPostIN INTEGER DEFAULT 0,
    kTrasferimento INTEGER DEFAULT 0,
    PRIMARY KEY (IdTitolo)
);

-- Associations.
CREATE TABLE IF NOT EXISTS xcom_Associazioni (
    IdAssociazione INTEGER NOT NULL DEFAULT 0,
    DsAssociazione VARCHAR(100) COLLATE NOCASE DEFAULT '',
    FlUtilizzo SMALLINT DEFAULT 0,
    kPostIN INTEGER DEFAULT 0,
    kTrasferimento INTEGER DEFAULT 0,
    FlStatoTrf SMALLINT DEFAULT 0,
    PRIMARY KEY (IdAssociazione)
);

-- Information kinds.
CREATE TABLE IF NOT EXISTS xcom_Informazioni (
    IdInformazione INTEGER NOT NULL DEFAULT 0,
    DsInformazione VARCHAR(100) COLLATE NOCASE DEFAULT '',
    FlUtilizzo SMALLINT DEFAULT 0,
    kPostIN INTEGER DEFAULT 0,
    kTrasferimento INTEGER DEFAULT 0,
    FlStatoTrf SMALLINT DEFAULT 0,
    PRIMARY KEY (IdInformazione)
);

-- Product families of the competition data.
CREATE TABLE IF NOT EXISTS xcom_Famiglie (
    IdFamiglia INTEGER NOT NULL DEFAULT 0,
    DsFamiglia VARCHAR(100) COLLATE NOCASE DEFAULT '',
    FlUtilizzo SMALLINT DEFAULT 0,
    kPostIN INTEGER DEFAULT 0,
    kTrasferimento INTEGER DEFAULT 0,
    FlStatoTrf SMALLINT DEFAULT 0,
    PRIMARY KEY (IdFamiglia)
);

-- Competitors.
CREATE TABLE IF NOT EXISTS xcom_Concorrenti (
    IdConcorrente INTEGER NOT NULL DEFAULT 0,
    DsConcorrente VARCHAR(100) COLLATE NOCASE DEFAULT '',
    Note TEXT COLLATE NOCASE DEFAULT '',
    FlUtilizzo SMALLINT DEFAULT 0,
    kPostIN INTEGER DEFAULT 0,
    kTrasferimento INTEGER DEFAULT 0,
    FlStatoTrf SMALLINT DEFAULT 0,
    PRIMARY KEY (IdConcorrente)
);

-- Competitors' products.
CREATE TABLE IF NOT EXISTS xcom_Prodotti (
    IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    DsProdotto VARCHAR(100) COLLATE NOCASE DEFAULT '',
    IdUm VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdSettore VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdMarchio VARCHAR(8) COLLATE NOCASE DEFAULT '',
    IdFamiglia INTEGER DEFAULT 0,
    IdConcorrente INTEGER DEFAULT 0,
    Note TEXT COLLATE NOCASE DEFAULT '',
    FlUtilizzo SMALLINT DEFAULT 0,
    DataCreazione DATETIME,
    DataObsoleto DATETIME,
    kPostIN INTEGER DEFAULT 0,
    kTrasferimento INTEGER DEFAULT 0,
    FlStatoTrf SMALLINT DEFAULT 0,
    PRIMARY KEY (IdProdotto)
);

-- Objectives.
CREATE TABLE IF NOT EXISTS xcom_Obiettivi (
    IdObiettivo INTEGER NOT NULL DEFAULT 0,
    DsObiettivo VARCHAR(100) COLLATE NOCASE DEFAULT '',
    FlUtilizzo SMALLINT DEFAULT 0,
    DataCreazione DATETIME,
    kPostIN INTEGER DEFAULT 0,
    kTrasferimento INTEGER DEFAULT 0,
    FlStatoTrf SMALLINT DEFAULT 0,
    PRIMARY KEY (IdObiettivo)
);

-- Internal departments.
CREATE TABLE IF NOT EXISTS xcom_Reparti (
    IdReparto VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    DsReparto VARCHAR(50) COLLATE NOCASE DEFAULT '',
    FlUtilizzo SMALLINT DEFAULT 0,
    PRIMARY KEY (IdReparto)
);

-- CRM data of an account (any kind), one row per kind, code and destination.
CREATE TABLE IF NOT EXISTS xcom_DatiAggCFP (
    IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDestinazione SMALLINT NOT NULL DEFAULT 0,
    xcomIdStato SMALLINT DEFAULT 0,
    xcomIdTipologia VARCHAR(8) COLLATE NOCASE DEFAULT '',
    xcomIdValutazione VARCHAR(8) COLLATE NOCASE DEFAULT '',
    xcomIdCodifica1 VARCHAR(8) COLLATE NOCASE DEFAULT '',
    xcomIdCodifica2 VARCHAR(8) COLLATE NOCASE DEFAULT '',
    xcomIdCodifica3 VARCHAR(8) COLLATE NOCASE DEFAULT '',
    xcomIdCodifica4 VARCHAR(8) COLLATE NOCASE DEFAULT '',
    xcomIdCodifica5 VARCHAR(8) COLLATE NOCASE DEFAULT '',
    xcomIdFonte VARCHAR(8) COLLATE NOCASE DEFAULT '',
    xcomFattAnnuo SMALLINT DEFAULT 0,
    xcomNumDip SMALLINT DEFAULT 0,
    xcomIdPriorita VARCHAR(8) COLLATE NOCASE DEFAULT '',
    xcomIdPeriodicita VARCHAR(8) COLLATE NOCASE DEFAULT '',
    xcomFlMail SMALLINT DEFAULT 0,
    xcomFlFax SMALLINT DEFAULT 0,
    xcomFlTeleM SMALLINT DEFAULT 0,
    xcomFlSms SMALLINT DEFAULT 0,
    xcomDataMail DATETIME,
    xcomDataFax DATETIME,
    xcomDataTeleM DATETIME,
    xcomDataSms DATETIME,
    xcomFlag1 SMALLINT DEFAULT 0,
    xcomFlag2 SMALLINT DEFAULT 0,
    xcomFlag3 SMALLINT DEFAULT 0,
    xcomFlag4 SMALLINT DEFAULT 0,
    xcomFlag5 SMALLINT DEFAULT 0,
    xcomNote TEXT COLLATE NOCASE DEFAULT '',
    xcomEMail VARCHAR(100) COLLATE NOCASE DEFAULT '',
    xcomSkypId VARCHAR(50) COLLATE NOCASE DEFAULT '',
    xcomPrivacy SMALLINT DEFAULT 0,
    xcomDataPrivacy DATETIME,
    xcomNotePrivacy TEXT COLLATE NOCASE DEFAULT '',
    xcomGgChiusura VARCHAR(30) COLLATE NOCASE DEFAULT '',
    xcomOrari VARCHAR(30) COLLATE NOCASE DEFAULT '',
    xcomImportoBudget FLOAT DEFAULT 0,
    xcomImportoPotenziale FLOAT DEFAULT 0,
    xcomLuogo VARCHAR(100) COLLATE NOCASE DEFAULT '',
    xcomAnnoCost SMALLINT DEFAULT 0,
    xcomFlPriorita SMALLINT DEFAULT 0,
    xcomFlBloccata SMALLINT DEFAULT 0,
    xcomUtenteWeb VARCHAR(40) COLLATE NOCASE DEFAULT '',
    xcomPasswordWeb VARCHAR(40) COLLATE NOCASE DEFAULT '',
    xcom_nrpostazioni SMALLINT DEFAULT 0,
    xcomIdOperatore SMALLINT DEFAULT 0,
    xcomDataCre DATETIME,
    xcomIdOperatoreMod SMALLINT DEFAULT 0,
    xcomDataMod DATETIME,
    PRIMARY KEY (IdContoTp, IdConto, IdDestinazione)
);

-- CRM data of a contact person.
CREATE TABLE IF NOT EXISTS xcom_DatiAggCont (
    IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',
    IdConto VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    Progressivo SMALLINT NOT NULL DEFAULT 0,
    xcomIdTitolo VARCHAR(3) COLLATE NOCASE DEFAULT '',
    xcomIdQualifica VARCHAR(3) COLLATE NOCASE DEFAULT '',
    xcomDataNascita DATETIME,
    xcomDataOnomastico DATETIME,
    xcomIdStatoCivile SMALLINT DEFAULT 0,
    xcomIdTipologia VARCHAR(8) COLLATE NOCASE DEFAULT '',
    xcomSkypId VARCHAR(50) COLLATE NOCASE DEFAULT '',
    xcomFlMail SMALLINT DEFAULT 0,
    xcomFlFax SMALLINT DEFAULT 0,
    xcomFlTeleM SMALLINT DEFAULT 0,
    xcomFlSms SMALLINT DEFAULT 0,
    xcomDataMail DATETIME,
    xcomDataFax DATETIME,
    xcomDataTeleM DATETIME,
    xcomDataSms DATETIME,
    xcomFlPriorita SMALLINT DEFAULT 0,
    xcomIdOperatore SMALLINT DEFAULT 0,
    xcomDataCre DATETIME,
    xcomIdOperatoreMod SMALLINT DEFAULT 0,
    xcomDataMod DATETIME,
    PRIMARY KEY (IdContoTp, IdConto, Progressivo)
);

-- Associations of an account.
CREATE TABLE IF NOT EXISTS xcom_DatiAssCFP (
    KDettaglio INTEGER NOT NULL DEFAULT 0,
    IdContoTp VARCHAR(2) COLLATE NOCASE DEFAULT '',
    IdConto VARCHAR(8) COLLATE NOCASE DEFAULT '',
    IdDestinazione SMALLINT DEFAULT 0,
    IdAssociazione INTEGER DEFAULT 0,
    Descrizione VARCHAR(100) COLLATE NOCASE DEFAULT '',
    Data DATETIME,
    PRIMARY KEY (KDettaglio)
);
CREATE INDEX IF NOT EXISTS IX_xcom_DatiAssCFP_IdContoTp_IdConto_IdDestinazione ON xcom_DatiAssCFP (IdContoTp, IdConto, IdDestinazione);

-- Information data of an account.
CREATE TABLE IF NOT EXISTS xcom_DatiInfoCFP (
    KDettaglio INTEGER NOT NULL DEFAULT 0,
    IdContoTp VARCHAR(2) COLLATE NOCASE DEFAULT '',
    IdConto VARCHAR(8) COLLATE NOCASE DEFAULT '',
    IdDestinazione SMALLINT DEFAULT 0,
    IdInformazione INTEGER DEFAULT 0,
    Descrizione VARCHAR(100) COLLATE NOCASE DEFAULT '',
    Data DATETIME,
    PRIMARY KEY (KDettaglio)
);
CREATE INDEX IF NOT EXISTS IX_xcom_DatiInfoCFP_IdContoTp_IdConto_IdDestinazione ON xcom_DatiInfoCFP (IdContoTp, IdConto, IdDestinazione);

-- Competition data of an account.
CREATE TABLE IF NOT EXISTS xcom_DatiConcCFP (
    KDettaglio INTEGER NOT NULL DEFAULT 0,
    IdContoTp VARCHAR(2) COLLATE NOCASE DEFAULT '',
    IdConto VARCHAR(8) COLLATE NOCASE DEFAULT '',
    IdDestinazione SMALLINT DEFAULT 0,
    IdFamiglia INTEGER DEFAULT 0,
    IdConcorrente INTEGER DEFAULT 0,
    IdProdotto VARCHAR(22) COLLATE NOCASE DEFAULT '',
    Quantita FLOAT DEFAULT 0,
    Valore FLOAT DEFAULT 0,
    Descrizione VARCHAR(100) COLLATE NOCASE DEFAULT '',
    Note TEXT COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (KDettaglio)
);
CREATE INDEX IF NOT EXISTS IX_xcom_DatiConcCFP_IdContoTp_IdConto_IdDestinazione ON xcom_DatiConcCFP (IdContoTp, IdConto, IdDestinazione);

-- Leads: prospects that are not yet provisional or definitive accounts (kind LE).
CREATE TABLE IF NOT EXISTS xcom_Lead (
    IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT 'LE',
    IdConto VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    RagioneSociale VARCHAR(50) COLLATE NOCASE DEFAULT '',
    DatiAggiuntivi VARCHAR(50) COLLATE NOCASE DEFAULT '',
    Indirizzo VARCHAR(50) COLLATE NOCASE DEFAULT '',
    Indirizzo2 VARCHAR(50) COLLATE NOCASE DEFAULT '',
    IdCap VARCHAR(5) COLLATE NOCASE DEFAULT '',
    Localita VARCHAR(50) COLLATE NOCASE DEFAULT '',
    IdProvincia VARCHAR(2) COLLATE NOCASE DEFAULT '',
    IdNazione VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdIso VARCHAR(2) COLLATE NOCASE DEFAULT '',
    PartitaIVA VARCHAR(12) COLLATE NOCASE DEFAULT '',
    CodiceFiscale VARCHAR(16) COLLATE NOCASE DEFAULT '',
    Telefono1 VARCHAR(25) COLLATE NOCASE DEFAULT '',
    Telefono2 VARCHAR(25) COLLATE NOCASE DEFAULT '',
    TelCellulare VARCHAR(25) COLLATE NOCASE DEFAULT '',
    TelFax VARCHAR(25) COLLATE NOCASE DEFAULT '',
    Telex VARCHAR(25) COLLATE NOCASE DEFAULT '',
    EMail VARCHAR(50) COLLATE NOCASE DEFAULT '',
    IndirizzoWEB VARCHAR(50) COLLATE NOCASE DEFAULT '',
    Referente VARCHAR(50) COLLATE NOCASE DEFAULT '',
    IdStato SMALLINT DEFAULT 0,
    DataObsoleto DATETIME,
    IdContoAlterTp VARCHAR(2) COLLATE NOCASE DEFAULT '',
    IdContoAlter VARCHAR(8) COLLATE NOCASE DEFAULT '',
    IdAgente1 VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdAgente2 VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdZona VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdAttivita VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdGruppo VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdLingua SMALLINT DEFAULT 0,
    IdPagamento VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdDivisa VARCHAR(3) COLLATE NOCASE DEFAULT '',
    Note01 TEXT COLLATE NOCASE DEFAULT '',
    DataCreazione DATETIME,
    IdCliente VARCHAR(8) COLLATE NOCASE DEFAULT '',
    DataDefStato DATETIME,
    FlStatoTrf SMALLINT DEFAULT 0,
    kPostIN INTEGER DEFAULT 0,
    kTrasferimento INTEGER DEFAULT 0,
    Note02 TEXT COLLATE NOCASE DEFAULT '',
    NoteSpedizione TEXT COLLATE NOCASE DEFAULT '',
    IdBanca INTEGER DEFAULT 0,
    IdAgenzia INTEGER DEFAULT 0,
    IdEsclusione VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdZonaConsegna VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdListino VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdEsenzione VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdSpedizione1 VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdSpedizione2 VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdPorto VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdCausBolla VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdCausFattura VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdCausOrdine VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdCausPacking VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdCausOfferta VARCHAR(3) COLLATE NOCASE DEFAULT '',
    IdTipoTrasporto SMALLINT DEFAULT 0,
    NumCopieFattura SMALLINT DEFAULT 0,
    NumCopieOrdine SMALLINT DEFAULT 0,
    NumCopiePacking SMALLINT DEFAULT 0,
    NumCopieOfferta SMALLINT DEFAULT 0,
    Sconto1 FLOAT DEFAULT 0,
    Sconto2 FLOAT DEFAULT 0,
    Sconto3 FLOAT DEFAULT 0,
    Sconto4 FLOAT DEFAULT 0,
    Sconto5 FLOAT DEFAULT 0,
    ScontoRigo1 FLOAT DEFAULT 0,
    ScontoRigo2 FLOAT DEFAULT 0,
    ScontoRigo3 FLOAT DEFAULT 0,
    ScontoRigo4 FLOAT DEFAULT 0,
    ScontoRigo5 FLOAT DEFAULT 0,
    IdMastro VARCHAR(8) COLLATE NOCASE DEFAULT '',
    FlTipoConto SMALLINT DEFAULT 0,
    IdControPartitaTp VARCHAR(2) COLLATE NOCASE DEFAULT '',
    IdContropartita VARCHAR(8) COLLATE NOCASE DEFAULT '',
    IdContoCEEDare VARCHAR(8) COLLATE NOCASE DEFAULT '',
    IdContoCEEAvere VARCHAR(8) COLLATE NOCASE DEFAULT '',
    IdContoPresent VARCHAR(8) COLLATE NOCASE DEFAULT '',
    CCFornitore VARCHAR(15) COLLATE NOCASE DEFAULT '',
    IdContoRifTp VARCHAR(2) COLLATE NOCASE DEFAULT '',
    IdContoRif VARCHAR(8) COLLATE NOCASE DEFAULT '',
    PercSoggIRAP FLOAT DEFAULT 0,
    PercIndIRPEG FLOAT DEFAULT 0,
    FlContoIRAP SMALLINT DEFAULT 0,
    FlContoIRPEG SMALLINT DEFAULT 0,
    FlGesPartite SMALLINT DEFAULT 0,
    FlDataValuta SMALLINT DEFAULT 0,
    FlDestinazioni SMALLINT DEFAULT 0,
    FlPercepente SMALLINT DEFAULT 0,
    FlEntePubblico SMALLINT DEFAULT 0,
    FlRaggEffetti SMALLINT DEFAULT 0,
    FlScadVariabili SMALLINT DEFAULT 0,
    FlStPrezzoBolla SMALLINT DEFAULT 0,
    FlStProdotto SMALLINT DEFAULT 0,
    FlSpeseIncasso SMALLINT DEFAULT 0,
    FlSpeseBolli SMALLINT DEFAULT 0,
    FlSpeseBolliEse SMALLINT DEFAULT 0,
    FlRipartizione SMALLINT DEFAULT 0,
    FlRaggFattura SMALLINT DEFAULT 0,
    FlAttivaBlocco SMALLINT DEFAULT 0,
    DataLettIntento DATETIME,
    NumLettIntento VARCHAR(20) COLLATE NOCASE DEFAULT '',
    DataProtIntento DATETIME,
    NumProtIntento INTEGER DEFAULT 0,
    DataScadIntento DATETIME,
    DataRevIntento DATETIME,
    DataInizioIntento DATETIME,
    PRIMARY KEY (IdContoTp, IdConto)
);
CREATE INDEX IF NOT EXISTS IX_xcom_Lead_RagioneSociale ON xcom_Lead (RagioneSociale);

-- Send lists.
CREATE TABLE IF NOT EXISTS xcom_ListaInvioT (
    IdLista VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    DsLista VARCHAR(50) COLLATE NOCASE DEFAULT '',
    DataCreazione DATETIME,
    DataModifica DATETIME,
    IdOperatore SMALLINT DEFAULT 0,
    kTrasferimento INTEGER DEFAULT 0,
    FlUtilizzo SMALLINT DEFAULT 0,
    kPostIN INTEGER DEFAULT 0,
    FlTipoLista SMALLINT DEFAULT 0,
    PRIMARY KEY (IdLista)
);

-- Recipients of the send lists.
CREATE TABLE IF NOT EXISTS xcom_ListaInvioR (
    KConta INTEGER NOT NULL DEFAULT 0,
    IdLista VARCHAR(22) COLLATE NOCASE DEFAULT '',
    IdContoTp VARCHAR(2) COLLATE NOCASE DEFAULT '',
    IdConto VARCHAR(8) COLLATE NOCASE DEFAULT '',
    IdDestinazione SMALLINT DEFAULT 0,
    Contatto SMALLINT DEFAULT 0,
    RagioneSociale VARCHAR(50) COLLATE NOCASE DEFAULT '',
    EMail VARCHAR(100) COLLATE NOCASE DEFAULT '',
    TelFax VARCHAR(25) COLLATE NOCASE DEFAULT '',
    Referente VARCHAR(50) COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (KConta)
);
CREATE INDEX IF NOT EXISTS IX_xcom_ListaInvioR_IdLista ON xcom_ListaInvioR (IdLista);

-- Runs of the mass activities.
CREATE TABLE IF NOT EXISTS xcom_StoricoInvio (
    KInvioT INTEGER NOT NULL DEFAULT 0,
    Data DATETIME,
    FlTipoInvio SMALLINT DEFAULT 0,
    IdTipoAttivita VARCHAR(10) COLLATE NOCASE DEFAULT '',
    Descrizione VARCHAR(60) COLLATE NOCASE DEFAULT '',
    FlStato SMALLINT DEFAULT 0,
    mmOggetto TEXT COLLATE NOCASE DEFAULT '',
    mmCorpo TEXT COLLATE NOCASE DEFAULT '',
    IdTesto VARCHAR(8) COLLATE NOCASE DEFAULT '',
    DocEsterno TEXT COLLATE NOCASE DEFAULT '',
    Allegato TEXT COLLATE NOCASE DEFAULT '',
    IdLista VARCHAR(22) COLLATE NOCASE DEFAULT '',
    IdCollezione VARCHAR(6) COLLATE NOCASE DEFAULT '',
    IdSettore VARCHAR(3) COLLATE NOCASE DEFAULT '',
    ElencoNominativi TEXT COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (KInvioT)
);

-- Copy numbers of the label prints: each label row is joined with the numbers up to its copies.
CREATE TABLE IF NOT EXISTS ListaCopie (
    NumCopia INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (NumCopia)
);

-- Saved selections of the selection wizards.
CREATE TABLE IF NOT EXISTS xcom_SalvaSelezioni (
    Programma VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    CodiceSel VARCHAR(22) COLLATE NOCASE NOT NULL DEFAULT '',
    IdOperatore SMALLINT NOT NULL DEFAULT 0,
    DsSelezione VARCHAR(30) COLLATE NOCASE DEFAULT '',
    Selezioni TEXT COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (Programma, CodiceSel, IdOperatore)
);

-- Import models.
CREATE TABLE IF NOT EXISTS xcom_ImModelli (
    IdModello VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DsModello VARCHAR(50) COLLATE NOCASE DEFAULT '',
    FlTipoImport SMALLINT DEFAULT 0,
    Struttura TEXT COLLATE NOCASE DEFAULT '',
    FlUtilizzo SMALLINT DEFAULT 0,
    FlStatoTrf SMALLINT DEFAULT 0,
    kPostIN INTEGER DEFAULT 0,
    kTrasferimento INTEGER DEFAULT 0,
    PRIMARY KEY (IdModello)
);

-- Personal notes of the CRM users.
CREATE TABLE IF NOT EXISTS xcom_Appunti (
    KConta INTEGER NOT NULL DEFAULT 0,
    IdOperatore SMALLINT DEFAULT 0,
    Data DATETIME,
    DsAppunto VARCHAR(60) COLLATE NOCASE DEFAULT '',
    Note TEXT COLLATE NOCASE DEFAULT '',
    FlStato SMALLINT DEFAULT 0,
    DataSca DATETIME,
    FlPriorita SMALLINT DEFAULT 0,
    DataChi DATETIME,
    PRIMARY KEY (KConta)
);
CREATE INDEX IF NOT EXISTS IX_xcom_Appunti_IdOperatore ON xcom_Appunti (IdOperatore);

-- Data received from outside devices.
CREATE TABLE IF NOT EXISTS xcom_Log (
    GUID VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',
    Data DATETIME,
    Ora VARCHAR(6) COLLATE NOCASE DEFAULT '',
    IdDispositivo VARCHAR(22) COLLATE NOCASE DEFAULT '',
    IdOperatore VARCHAR(50) COLLATE NOCASE DEFAULT '',
    FlTIpoOperazione SMALLINT DEFAULT 0,
    Codice VARCHAR(22) COLLATE NOCASE DEFAULT '',
    PRIMARY KEY (GUID)
);
CREATE INDEX IF NOT EXISTS IX_xcom_Log_Data ON xcom_Log (Data);
