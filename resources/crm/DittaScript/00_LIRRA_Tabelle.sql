-- The CRM's tables of the company database, written by scripts/genera_script_crm.py: do not edit.
-- Flags, states and keys are integers; texts compare without regard to case.

SET ANSI_NULLS ON
GO
SET QUOTED_IDENTIFIER ON
GO

-- Activity movements: one row per call, visit, appointment, task or e-mail.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_Movimenti')
CREATE TABLE [dbo].[xcom_Movimenti] (
	[KMovimenti] [int] NOT NULL CONSTRAINT [DF_xcom_Movimenti_KMovimenti] DEFAULT (0),
	[Anno] [smallint] NULL CONSTRAINT [DF_xcom_Movimenti_Anno] DEFAULT (0),
	[Numero] [int] NULL CONSTRAINT [DF_xcom_Movimenti_Numero] DEFAULT (0),
	[Data] [datetime] NULL,
	[DataUltMod] [datetime] NULL,
	[OraIns] [float] NULL CONSTRAINT [DF_xcom_Movimenti_OraIns] DEFAULT (0),
	[IdContoTp] [nvarchar](2) NULL CONSTRAINT [DF_xcom_Movimenti_IdContoTp] DEFAULT (N''),
	[IdConto] [nvarchar](8) NULL CONSTRAINT [DF_xcom_Movimenti_IdConto] DEFAULT (N''),
	[IdDestinazione] [smallint] NULL CONSTRAINT [DF_xcom_Movimenti_IdDestinazione] DEFAULT (0),
	[IdContatto] [smallint] NULL CONSTRAINT [DF_xcom_Movimenti_IdContatto] DEFAULT (0),
	[Referente] [nvarchar](60) NULL CONSTRAINT [DF_xcom_Movimenti_Referente] DEFAULT (N''),
	[IdTipoAttivita] [nvarchar](10) NULL CONSTRAINT [DF_xcom_Movimenti_IdTipoAttivita] DEFAULT (N''),
	[IdTipologiaAtt] [smallint] NULL CONSTRAINT [DF_xcom_Movimenti_IdTipologiaAtt] DEFAULT (0),
	[IdGruppoAttivita] [nvarchar](10) NULL CONSTRAINT [DF_xcom_Movimenti_IdGruppoAttivita] DEFAULT (N''),
	[Descrizione] [nvarchar](60) NULL CONSTRAINT [DF_xcom_Movimenti_Descrizione] DEFAULT (N''),
	[Note] [nvarchar](max) NULL CONSTRAINT [DF_xcom_Movimenti_Note] DEFAULT (N''),
	[IdOperatore] [smallint] NULL CONSTRAINT [DF_xcom_Movimenti_IdOperatore] DEFAULT (0),
	[IdGruppo] [nvarchar](8) NULL CONSTRAINT [DF_xcom_Movimenti_IdGruppo] DEFAULT (N''),
	[DataInizio] [datetime] NULL,
	[OraIni] [float] NULL CONSTRAINT [DF_xcom_Movimenti_OraIni] DEFAULT (0),
	[DataFine] [datetime] NULL,
	[OraFin] [float] NULL CONSTRAINT [DF_xcom_Movimenti_OraFin] DEFAULT (0),
	[FlStato] [smallint] NULL CONSTRAINT [DF_xcom_Movimenti_FlStato] DEFAULT (0),
	[FlPriorita] [smallint] NULL CONSTRAINT [DF_xcom_Movimenti_FlPriorita] DEFAULT (0),
	[DataChiusura] [datetime] NULL,
	[OraChiusura] [float] NULL CONSTRAINT [DF_xcom_Movimenti_OraChiusura] DEFAULT (0),
	[IdOperatoreChi] [smallint] NULL CONSTRAINT [DF_xcom_Movimenti_IdOperatoreChi] DEFAULT (0),
	[IdTipoEsito] [nvarchar](10) NULL CONSTRAINT [DF_xcom_Movimenti_IdTipoEsito] DEFAULT (N''),
	[NoteChiusura] [nvarchar](max) NULL CONSTRAINT [DF_xcom_Movimenti_NoteChiusura] DEFAULT (N''),
	[IdTipoAttivitaSucc] [nvarchar](10) NULL CONSTRAINT [DF_xcom_Movimenti_IdTipoAttivitaSucc] DEFAULT (N''),
	[FlTipoDestAttSucc] [smallint] NULL CONSTRAINT [DF_xcom_Movimenti_FlTipoDestAttSucc] DEFAULT (0),
	[KMovimentiA] [int] NULL CONSTRAINT [DF_xcom_Movimenti_KMovimentiA] DEFAULT (0),
	[KMovimentiOri] [int] NULL CONSTRAINT [DF_xcom_Movimenti_KMovimentiOri] DEFAULT (0),
	[KMovimentiSucc] [int] NULL CONSTRAINT [DF_xcom_Movimenti_KMovimentiSucc] DEFAULT (0),
	[IdTesto] [nvarchar](8) NULL CONSTRAINT [DF_xcom_Movimenti_IdTesto] DEFAULT (N''),
	[FlMailInterna] [smallint] NULL CONSTRAINT [DF_xcom_Movimenti_FlMailInterna] DEFAULT (0),
	[IdTestoChiusura] [nvarchar](8) NULL CONSTRAINT [DF_xcom_Movimenti_IdTestoChiusura] DEFAULT (N''),
	[FlTipoDestChiusura] [smallint] NULL CONSTRAINT [DF_xcom_Movimenti_FlTipoDestChiusura] DEFAULT (0),
	[FlMailChiusura] [smallint] NULL CONSTRAINT [DF_xcom_Movimenti_FlMailChiusura] DEFAULT (0),
	[AnnoPra] [smallint] NULL CONSTRAINT [DF_xcom_Movimenti_AnnoPra] DEFAULT (0),
	[NumeroPra] [int] NULL CONSTRAINT [DF_xcom_Movimenti_NumeroPra] DEFAULT (0),
	[IdObiettivo] [int] NULL CONSTRAINT [DF_xcom_Movimenti_IdObiettivo] DEFAULT (0),
	[IdReparto] [nvarchar](8) NULL CONSTRAINT [DF_xcom_Movimenti_IdReparto] DEFAULT (N''),
	[IdAgente1] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Movimenti_IdAgente1] DEFAULT (N''),
	[IdAgente2] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Movimenti_IdAgente2] DEFAULT (N''),
	[IdProgetto] [nvarchar](15) NULL CONSTRAINT [DF_xcom_Movimenti_IdProgetto] DEFAULT (N''),
	[Importo] [float] NULL CONSTRAINT [DF_xcom_Movimenti_Importo] DEFAULT (0),
	[IdDivisa] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Movimenti_IdDivisa] DEFAULT (N''),
	[PercFatt] [float] NULL CONSTRAINT [DF_xcom_Movimenti_PercFatt] DEFAULT (0),
	[DataPrev] [datetime] NULL,
	[NumeroTrattativa] [int] NULL CONSTRAINT [DF_xcom_Movimenti_NumeroTrattativa] DEFAULT (0),
	[SiglaTrattativa] [nvarchar](5) NULL CONSTRAINT [DF_xcom_Movimenti_SiglaTrattativa] DEFAULT (N''),
	[FlTrattGenerata] [smallint] NULL CONSTRAINT [DF_xcom_Movimenti_FlTrattGenerata] DEFAULT (0),
	[FlAssistenze] [smallint] NULL CONSTRAINT [DF_xcom_Movimenti_FlAssistenze] DEFAULT (0),
	[KAssistenza] [int] NULL CONSTRAINT [DF_xcom_Movimenti_KAssistenza] DEFAULT (0),
	[IdChiamata] [int] NULL CONSTRAINT [DF_xcom_Movimenti_IdChiamata] DEFAULT (0),
	[TipoChiamata] [nvarchar](1) NULL CONSTRAINT [DF_xcom_Movimenti_TipoChiamata] DEFAULT (N''),
	[NrTelefono] [nvarchar](25) NULL CONSTRAINT [DF_xcom_Movimenti_NrTelefono] DEFAULT (N''),
	[ExtTelefono] [nvarchar](8) NULL CONSTRAINT [DF_xcom_Movimenti_ExtTelefono] DEFAULT (N''),
	[NrChiamate] [smallint] NULL CONSTRAINT [DF_xcom_Movimenti_NrChiamate] DEFAULT (0),
	[FlOrigine] [smallint] NULL CONSTRAINT [DF_xcom_Movimenti_FlOrigine] DEFAULT (0),
	[KInvioT] [int] NULL CONSTRAINT [DF_xcom_Movimenti_KInvioT] DEFAULT (0),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_Movimenti_kPostIN] DEFAULT (0),
	CONSTRAINT [PK_xcom_Movimenti] PRIMARY KEY CLUSTERED ([KMovimenti])
)
GO
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'UQ_xcom_Movimenti_Anno_Numero')
CREATE UNIQUE NONCLUSTERED INDEX [UQ_xcom_Movimenti_Anno_Numero] ON [dbo].[xcom_Movimenti] ([Anno], [Numero])
GO
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'IX_xcom_Movimenti_DataInizio')
CREATE NONCLUSTERED INDEX [IX_xcom_Movimenti_DataInizio] ON [dbo].[xcom_Movimenti] ([DataInizio])
GO
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'IX_xcom_Movimenti_Data_Numero')
CREATE NONCLUSTERED INDEX [IX_xcom_Movimenti_Data_Numero] ON [dbo].[xcom_Movimenti] ([Data], [Numero])
GO
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'IX_xcom_Movimenti_IdContoTp_IdConto_IdDestinazione')
CREATE NONCLUSTERED INDEX [IX_xcom_Movimenti_IdContoTp_IdConto_IdDestinazione] ON [dbo].[xcom_Movimenti] ([IdContoTp], [IdConto], [IdDestinazione])
GO
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'IX_xcom_Movimenti_AnnoPra_NumeroPra')
CREATE NONCLUSTERED INDEX [IX_xcom_Movimenti_AnnoPra_NumeroPra] ON [dbo].[xcom_Movimenti] ([AnnoPra], [NumeroPra])
GO
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'IX_xcom_Movimenti_FlStato_DataInizio_OraIni')
CREATE NONCLUSTERED INDEX [IX_xcom_Movimenti_FlStato_DataInizio_OraIni] ON [dbo].[xcom_Movimenti] ([FlStato], [DataInizio], [OraIni])
GO

-- Users (FlTipo 0) and resources (FlTipo 1) assigned to a movement.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_MovimentiD')
CREATE TABLE [dbo].[xcom_MovimentiD] (
	[KMovimenti] [int] NOT NULL CONSTRAINT [DF_xcom_MovimentiD_KMovimenti] DEFAULT (0),
	[IdOperatore] [smallint] NOT NULL CONSTRAINT [DF_xcom_MovimentiD_IdOperatore] DEFAULT (0),
	[FlTipo] [smallint] NOT NULL CONSTRAINT [DF_xcom_MovimentiD_FlTipo] DEFAULT (0),
	CONSTRAINT [PK_xcom_MovimentiD] PRIMARY KEY CLUSTERED ([KMovimenti], [IdOperatore], [FlTipo])
)
GO

-- Suite documents linked to a movement.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_MovimentiDoc')
CREATE TABLE [dbo].[xcom_MovimentiDoc] (
	[KMovimenti] [int] NOT NULL CONSTRAINT [DF_xcom_MovimentiDoc_KMovimenti] DEFAULT (0),
	[FlTipoDocumento] [smallint] NOT NULL CONSTRAINT [DF_xcom_MovimentiDoc_FlTipoDocumento] DEFAULT (0),
	[KTestaDoc] [int] NOT NULL CONSTRAINT [DF_xcom_MovimentiDoc_KTestaDoc] DEFAULT (0),
	CONSTRAINT [PK_xcom_MovimentiDoc] PRIMARY KEY CLUSTERED ([KMovimenti], [FlTipoDocumento], [KTestaDoc])
)
GO

-- Negotiation rows of a movement.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_MovimentiTrattative')
CREATE TABLE [dbo].[xcom_MovimentiTrattative] (
	[KTrattative] [int] NOT NULL CONSTRAINT [DF_xcom_MovimentiTrattative_KTrattative] DEFAULT (0),
	[KMovimenti] [int] NULL CONSTRAINT [DF_xcom_MovimentiTrattative_KMovimenti] DEFAULT (0),
	[Data] [datetime] NULL,
	[DataPrevista] [datetime] NULL,
	[IdTipoTrattativa] [nvarchar](10) NULL CONSTRAINT [DF_xcom_MovimentiTrattative_IdTipoTrattativa] DEFAULT (N''),
	[Quantita] [float] NULL CONSTRAINT [DF_xcom_MovimentiTrattative_Quantita] DEFAULT (0),
	[Prezzo] [float] NULL CONSTRAINT [DF_xcom_MovimentiTrattative_Prezzo] DEFAULT (0),
	[Importo] [float] NULL CONSTRAINT [DF_xcom_MovimentiTrattative_Importo] DEFAULT (0),
	[IdDivisa] [nvarchar](3) NULL CONSTRAINT [DF_xcom_MovimentiTrattative_IdDivisa] DEFAULT (N''),
	[CostoAgente] [float] NULL CONSTRAINT [DF_xcom_MovimentiTrattative_CostoAgente] DEFAULT (0),
	[IdTipoEsitoTraCli] [nvarchar](8) NULL CONSTRAINT [DF_xcom_MovimentiTrattative_IdTipoEsitoTraCli] DEFAULT (N''),
	[IdTipoEsitoTraInt] [nvarchar](8) NULL CONSTRAINT [DF_xcom_MovimentiTrattative_IdTipoEsitoTraInt] DEFAULT (N''),
	[IdTipoEsitoTra] [nvarchar](8) NULL CONSTRAINT [DF_xcom_MovimentiTrattative_IdTipoEsitoTra] DEFAULT (N''),
	[DsNote] [nvarchar](max) NULL CONSTRAINT [DF_xcom_MovimentiTrattative_DsNote] DEFAULT (N''),
	CONSTRAINT [PK_xcom_MovimentiTrattative] PRIMARY KEY CLUSTERED ([KTrattative])
)
GO
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'IX_xcom_MovimentiTrattative_KMovimenti')
CREATE NONCLUSTERED INDEX [IX_xcom_MovimentiTrattative_KMovimenti] ON [dbo].[xcom_MovimentiTrattative] ([KMovimenti])
GO

-- Attachments of a movement kept in folders.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_MovimentiAll')
CREATE TABLE [dbo].[xcom_MovimentiAll] (
	[KAllegato] [int] NOT NULL CONSTRAINT [DF_xcom_MovimentiAll_KAllegato] DEFAULT (0),
	[KMovimenti] [int] NULL CONSTRAINT [DF_xcom_MovimentiAll_KMovimenti] DEFAULT (0),
	[DsAllegato] [nvarchar](50) NULL CONSTRAINT [DF_xcom_MovimentiAll_DsAllegato] DEFAULT (N''),
	[Descrizione] [nvarchar](60) NULL CONSTRAINT [DF_xcom_MovimentiAll_Descrizione] DEFAULT (N''),
	[Data] [datetime] NULL,
	[IdEmail] [nvarchar](80) NULL CONSTRAINT [DF_xcom_MovimentiAll_IdEmail] DEFAULT (N''),
	[FlOrigine] [smallint] NULL CONSTRAINT [DF_xcom_MovimentiAll_FlOrigine] DEFAULT (0),
	[ChiaveAllegato] [nvarchar](60) NULL CONSTRAINT [DF_xcom_MovimentiAll_ChiaveAllegato] DEFAULT (N''),
	[IdCategoria] [nvarchar](8) NULL CONSTRAINT [DF_xcom_MovimentiAll_IdCategoria] DEFAULT (N''),
	[IdSottoCategoria] [nvarchar](8) NULL CONSTRAINT [DF_xcom_MovimentiAll_IdSottoCategoria] DEFAULT (N''),
	CONSTRAINT [PK_xcom_MovimentiAll] PRIMARY KEY CLUSTERED ([KAllegato])
)
GO
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'IX_xcom_MovimentiAll_KMovimenti')
CREATE NONCLUSTERED INDEX [IX_xcom_MovimentiAll_KMovimenti] ON [dbo].[xcom_MovimentiAll] ([KMovimenti])
GO

-- Collections of the movements of mass activities.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_MovimentiMar')
CREATE TABLE [dbo].[xcom_MovimentiMar] (
	[KMovimenti] [int] NOT NULL CONSTRAINT [DF_xcom_MovimentiMar_KMovimenti] DEFAULT (0),
	[IdCollezione] [nvarchar](6) NOT NULL CONSTRAINT [DF_xcom_MovimentiMar_IdCollezione] DEFAULT (N''),
	CONSTRAINT [PK_xcom_MovimentiMar] PRIMARY KEY CLUSTERED ([KMovimenti], [IdCollezione])
)
GO

-- Sectors of the movements of mass activities.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_MovimentiSet')
CREATE TABLE [dbo].[xcom_MovimentiSet] (
	[KMovimenti] [int] NOT NULL CONSTRAINT [DF_xcom_MovimentiSet_KMovimenti] DEFAULT (0),
	[IdSettore] [nvarchar](3) NOT NULL CONSTRAINT [DF_xcom_MovimentiSet_IdSettore] DEFAULT (N''),
	CONSTRAINT [PK_xcom_MovimentiSet] PRIMARY KEY CLUSTERED ([KMovimenti], [IdSettore])
)
GO

-- The CRM activity type a suite document starts, by document type and cause.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_DocumentiKp7')
CREATE TABLE [dbo].[xcom_DocumentiKp7] (
	[FlTipoDocumento] [smallint] NOT NULL CONSTRAINT [DF_xcom_DocumentiKp7_FlTipoDocumento] DEFAULT (0),
	[IdCausale] [nvarchar](3) NOT NULL CONSTRAINT [DF_xcom_DocumentiKp7_IdCausale] DEFAULT (N''),
	[IdTipoAttivita] [nvarchar](10) NULL CONSTRAINT [DF_xcom_DocumentiKp7_IdTipoAttivita] DEFAULT (N''),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_DocumentiKp7_FlUtilizzo] DEFAULT (0),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_DocumentiKp7_kPostIN] DEFAULT (0),
	[kTrasferimento] [int] NULL CONSTRAINT [DF_xcom_DocumentiKp7_kTrasferimento] DEFAULT (0),
	CONSTRAINT [PK_xcom_DocumentiKp7] PRIMARY KEY CLUSTERED ([FlTipoDocumento], [IdCausale])
)
GO

-- Last number issued per counter kind (0 movements, 1 attachment files, 3 cases) and year.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_Progressivi')
CREATE TABLE [dbo].[xcom_Progressivi] (
	[TipoNumero] [smallint] NOT NULL CONSTRAINT [DF_xcom_Progressivi_TipoNumero] DEFAULT (0),
	[Anno] [smallint] NOT NULL CONSTRAINT [DF_xcom_Progressivi_Anno] DEFAULT (0),
	[Numero] [int] NULL CONSTRAINT [DF_xcom_Progressivi_Numero] DEFAULT (0),
	CONSTRAINT [PK_xcom_Progressivi] PRIMARY KEY CLUSTERED ([TipoNumero], [Anno])
)
GO

-- CRM users: the suite user's code, and the parameters as Name=Value lines.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_Utenti')
CREATE TABLE [dbo].[xcom_Utenti] (
	[IdOperatore] [smallint] NOT NULL CONSTRAINT [DF_xcom_Utenti_IdOperatore] DEFAULT (0),
	[DsOperatore] [nvarchar](50) NULL CONSTRAINT [DF_xcom_Utenti_DsOperatore] DEFAULT (N''),
	[Parametri] [nvarchar](max) NULL CONSTRAINT [DF_xcom_Utenti_Parametri] DEFAULT (N''),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_Utenti_FlUtilizzo] DEFAULT (0),
	CONSTRAINT [PK_xcom_Utenti] PRIMARY KEY CLUSTERED ([IdOperatore])
)
GO

-- Resources of the agenda (rooms, vehicles, ...); their codes may equal users' codes.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_Risorse')
CREATE TABLE [dbo].[xcom_Risorse] (
	[IdOperatore] [smallint] NOT NULL CONSTRAINT [DF_xcom_Risorse_IdOperatore] DEFAULT (0),
	[DsRisorsa] [nvarchar](50) NULL CONSTRAINT [DF_xcom_Risorse_DsRisorsa] DEFAULT (N''),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_Risorse_FlUtilizzo] DEFAULT (0),
	[Note] [nvarchar](max) NULL CONSTRAINT [DF_xcom_Risorse_Note] DEFAULT (N''),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_Risorse_kPostIN] DEFAULT (0),
	[kTrasferimento] [int] NULL CONSTRAINT [DF_xcom_Risorse_kTrasferimento] DEFAULT (0),
	CONSTRAINT [PK_xcom_Risorse] PRIMARY KEY CLUSTERED ([IdOperatore])
)
GO

-- Groups of CRM users.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_GruppiUtenti')
CREATE TABLE [dbo].[xcom_GruppiUtenti] (
	[IdGruppo] [nvarchar](8) NOT NULL CONSTRAINT [DF_xcom_GruppiUtenti_IdGruppo] DEFAULT (N''),
	[DsGruppo] [nvarchar](50) NULL CONSTRAINT [DF_xcom_GruppiUtenti_DsGruppo] DEFAULT (N''),
	[Note] [nvarchar](max) NULL CONSTRAINT [DF_xcom_GruppiUtenti_Note] DEFAULT (N''),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_GruppiUtenti_kPostIN] DEFAULT (0),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_GruppiUtenti_FlUtilizzo] DEFAULT (0),
	CONSTRAINT [PK_xcom_GruppiUtenti] PRIMARY KEY CLUSTERED ([IdGruppo])
)
GO

-- Members of the user groups.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_AssGruUte')
CREATE TABLE [dbo].[xcom_AssGruUte] (
	[IdGruppo] [nvarchar](8) NOT NULL CONSTRAINT [DF_xcom_AssGruUte_IdGruppo] DEFAULT (N''),
	[IdOperatore] [smallint] NOT NULL CONSTRAINT [DF_xcom_AssGruUte_IdOperatore] DEFAULT (0),
	CONSTRAINT [PK_xcom_AssGruUte] PRIMARY KEY CLUSTERED ([IdGruppo], [IdOperatore])
)
GO

-- Groups of agents.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_GruppiAgenti')
CREATE TABLE [dbo].[xcom_GruppiAgenti] (
	[IdGruppo] [nvarchar](8) NOT NULL CONSTRAINT [DF_xcom_GruppiAgenti_IdGruppo] DEFAULT (N''),
	[DsGruppo] [nvarchar](50) NULL CONSTRAINT [DF_xcom_GruppiAgenti_DsGruppo] DEFAULT (N''),
	[Note] [nvarchar](max) NULL CONSTRAINT [DF_xcom_GruppiAgenti_Note] DEFAULT (N''),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_GruppiAgenti_kPostIN] DEFAULT (0),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_GruppiAgenti_FlUtilizzo] DEFAULT (0),
	CONSTRAINT [PK_xcom_GruppiAgenti] PRIMARY KEY CLUSTERED ([IdGruppo])
)
GO

-- Agents of the agent groups.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_AssGruAge')
CREATE TABLE [dbo].[xcom_AssGruAge] (
	[IdGruppo] [nvarchar](8) NOT NULL CONSTRAINT [DF_xcom_AssGruAge_IdGruppo] DEFAULT (N''),
	[IdAgente] [nvarchar](3) NOT NULL CONSTRAINT [DF_xcom_AssGruAge_IdAgente] DEFAULT (N''),
	CONSTRAINT [PK_xcom_AssGruAge] PRIMARY KEY CLUSTERED ([IdGruppo], [IdAgente])
)
GO

-- Activity types.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_TipoAttivita')
CREATE TABLE [dbo].[xcom_TipoAttivita] (
	[IdTipoAttivita] [nvarchar](10) NOT NULL CONSTRAINT [DF_xcom_TipoAttivita_IdTipoAttivita] DEFAULT (N''),
	[DsTipoAttivita] [nvarchar](50) NULL CONSTRAINT [DF_xcom_TipoAttivita_DsTipoAttivita] DEFAULT (N''),
	[IdGruppo] [nvarchar](10) NULL CONSTRAINT [DF_xcom_TipoAttivita_IdGruppo] DEFAULT (N''),
	[FlAgenda] [smallint] NULL CONSTRAINT [DF_xcom_TipoAttivita_FlAgenda] DEFAULT (0),
	[FlDoList] [smallint] NULL CONSTRAINT [DF_xcom_TipoAttivita_FlDoList] DEFAULT (0),
	[FlAttivita] [smallint] NULL CONSTRAINT [DF_xcom_TipoAttivita_FlAttivita] DEFAULT (0),
	[FlStato] [smallint] NULL CONSTRAINT [DF_xcom_TipoAttivita_FlStato] DEFAULT (0),
	[IdTipoAttivitaSucc] [nvarchar](10) NULL CONSTRAINT [DF_xcom_TipoAttivita_IdTipoAttivitaSucc] DEFAULT (N''),
	[FlEmailCli] [smallint] NULL CONSTRAINT [DF_xcom_TipoAttivita_FlEmailCli] DEFAULT (0),
	[IdTesto] [nvarchar](8) NULL CONSTRAINT [DF_xcom_TipoAttivita_IdTesto] DEFAULT (N''),
	[DurataMinima] [float] NULL CONSTRAINT [DF_xcom_TipoAttivita_DurataMinima] DEFAULT (0),
	[FlPratica] [smallint] NULL CONSTRAINT [DF_xcom_TipoAttivita_FlPratica] DEFAULT (0),
	[IdTipologiaAtt] [smallint] NULL CONSTRAINT [DF_xcom_TipoAttivita_IdTipologiaAtt] DEFAULT (0),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_TipoAttivita_FlUtilizzo] DEFAULT (0),
	[FlExportApp] [smallint] NULL CONSTRAINT [DF_xcom_TipoAttivita_FlExportApp] DEFAULT (0),
	[FlSmartAttivitaApp] [smallint] NULL CONSTRAINT [DF_xcom_TipoAttivita_FlSmartAttivitaApp] DEFAULT (0),
	[FlEmailUtenteApp] [smallint] NULL CONSTRAINT [DF_xcom_TipoAttivita_FlEmailUtenteApp] DEFAULT (0),
	[FlEmailCCApp] [nvarchar](max) NULL CONSTRAINT [DF_xcom_TipoAttivita_FlEmailCCApp] DEFAULT (N''),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_TipoAttivita_kPostIN] DEFAULT (0),
	CONSTRAINT [PK_xcom_TipoAttivita] PRIMARY KEY CLUSTERED ([IdTipoAttivita])
)
GO

-- Outcomes of the activities.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_Esiti')
CREATE TABLE [dbo].[xcom_Esiti] (
	[IdTipoEsito] [nvarchar](10) NOT NULL CONSTRAINT [DF_xcom_Esiti_IdTipoEsito] DEFAULT (N''),
	[DsEsito] [nvarchar](50) NULL CONSTRAINT [DF_xcom_Esiti_DsEsito] DEFAULT (N''),
	[Giorni] [smallint] NULL CONSTRAINT [DF_xcom_Esiti_Giorni] DEFAULT (0),
	[IdTipoAttivita] [nvarchar](10) NULL CONSTRAINT [DF_xcom_Esiti_IdTipoAttivita] DEFAULT (N''),
	[FlStato] [smallint] NULL CONSTRAINT [DF_xcom_Esiti_FlStato] DEFAULT (0),
	[IdTestoChiusura] [nvarchar](8) NULL CONSTRAINT [DF_xcom_Esiti_IdTestoChiusura] DEFAULT (N''),
	[FlTipoDestChiusura] [smallint] NULL CONSTRAINT [DF_xcom_Esiti_FlTipoDestChiusura] DEFAULT (0),
	[FlTipoDestAttSucc] [smallint] NULL CONSTRAINT [DF_xcom_Esiti_FlTipoDestAttSucc] DEFAULT (0),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_Esiti_FlUtilizzo] DEFAULT (0),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_Esiti_kPostIN] DEFAULT (0),
	CONSTRAINT [PK_xcom_Esiti] PRIMARY KEY CLUSTERED ([IdTipoEsito])
)
GO

-- Outcome probabilities of the negotiations.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_TipoEsitiTrattative')
CREATE TABLE [dbo].[xcom_TipoEsitiTrattative] (
	[IdTipoEsitoTra] [nvarchar](8) NOT NULL CONSTRAINT [DF_xcom_TipoEsitiTrattative_IdTipoEsitoTra] DEFAULT (N''),
	[DsEsito] [nvarchar](100) NULL CONSTRAINT [DF_xcom_TipoEsitiTrattative_DsEsito] DEFAULT (N''),
	[FlStato] [smallint] NULL CONSTRAINT [DF_xcom_TipoEsitiTrattative_FlStato] DEFAULT (0),
	[FlStatoTrf] [smallint] NULL CONSTRAINT [DF_xcom_TipoEsitiTrattative_FlStatoTrf] DEFAULT (0),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_TipoEsitiTrattative_kPostIN] DEFAULT (0),
	[kTrasferimento] [int] NULL CONSTRAINT [DF_xcom_TipoEsitiTrattative_kTrasferimento] DEFAULT (0),
	CONSTRAINT [PK_xcom_TipoEsitiTrattative] PRIMARY KEY CLUSTERED ([IdTipoEsitoTra])
)
GO

-- Negotiation types.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_TipoTrattativa')
CREATE TABLE [dbo].[xcom_TipoTrattativa] (
	[IdTipoTrattativa] [nvarchar](10) NOT NULL CONSTRAINT [DF_xcom_TipoTrattativa_IdTipoTrattativa] DEFAULT (N''),
	[DsTipoTrattativa] [nvarchar](50) NULL CONSTRAINT [DF_xcom_TipoTrattativa_DsTipoTrattativa] DEFAULT (N''),
	[DsNote] [nvarchar](max) NULL CONSTRAINT [DF_xcom_TipoTrattativa_DsNote] DEFAULT (N''),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_TipoTrattativa_kPostIN] DEFAULT (0),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_TipoTrattativa_FlUtilizzo] DEFAULT (0),
	[FlStatoTrf] [smallint] NULL CONSTRAINT [DF_xcom_TipoTrattativa_FlStatoTrf] DEFAULT (0),
	[kTrasferimento] [int] NULL CONSTRAINT [DF_xcom_TipoTrattativa_kTrasferimento] DEFAULT (0),
	CONSTRAINT [PK_xcom_TipoTrattativa] PRIMARY KEY CLUSTERED ([IdTipoTrattativa])
)
GO

-- Activity groups.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_GruppiAttivita')
CREATE TABLE [dbo].[xcom_GruppiAttivita] (
	[IdGruppo] [nvarchar](10) NOT NULL CONSTRAINT [DF_xcom_GruppiAttivita_IdGruppo] DEFAULT (N''),
	[DsGruppo] [nvarchar](50) NULL CONSTRAINT [DF_xcom_GruppiAttivita_DsGruppo] DEFAULT (N''),
	CONSTRAINT [PK_xcom_GruppiAttivita] PRIMARY KEY CLUSTERED ([IdGruppo])
)
GO

-- Activity categories.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_TipologiaAtt')
CREATE TABLE [dbo].[xcom_TipologiaAtt] (
	[IdTipologiaAtt] [smallint] NOT NULL CONSTRAINT [DF_xcom_TipologiaAtt_IdTipologiaAtt] DEFAULT (0),
	[DsTipologiaAtt] [nvarchar](50) NULL CONSTRAINT [DF_xcom_TipologiaAtt_DsTipologiaAtt] DEFAULT (N''),
	CONSTRAINT [PK_xcom_TipologiaAtt] PRIMARY KEY CLUSTERED ([IdTipologiaAtt])
)
GO

-- Cases: dossiers of an account grouping activities, numbered per year.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_Pratiche')
CREATE TABLE [dbo].[xcom_Pratiche] (
	[AnnoPra] [smallint] NOT NULL CONSTRAINT [DF_xcom_Pratiche_AnnoPra] DEFAULT (0),
	[NumeroPra] [int] NOT NULL CONSTRAINT [DF_xcom_Pratiche_NumeroPra] DEFAULT (0),
	[KPratica] [int] NULL CONSTRAINT [DF_xcom_Pratiche_KPratica] DEFAULT (0),
	[DsPratica] [nvarchar](50) NULL CONSTRAINT [DF_xcom_Pratiche_DsPratica] DEFAULT (N''),
	[Note] [nvarchar](max) NULL CONSTRAINT [DF_xcom_Pratiche_Note] DEFAULT (N''),
	[FlStatoPra] [smallint] NULL CONSTRAINT [DF_xcom_Pratiche_FlStatoPra] DEFAULT (0),
	[IdOperatore] [smallint] NULL CONSTRAINT [DF_xcom_Pratiche_IdOperatore] DEFAULT (0),
	[Data] [datetime] NULL,
	[OraIns] [float] NULL CONSTRAINT [DF_xcom_Pratiche_OraIns] DEFAULT (0),
	[DataChiusura] [datetime] NULL,
	[IdOperatoreChi] [smallint] NULL CONSTRAINT [DF_xcom_Pratiche_IdOperatoreChi] DEFAULT (0),
	[DataPrev] [datetime] NULL,
	[IdContoTp] [nvarchar](2) NULL CONSTRAINT [DF_xcom_Pratiche_IdContoTp] DEFAULT (N''),
	[IdConto] [nvarchar](8) NULL CONSTRAINT [DF_xcom_Pratiche_IdConto] DEFAULT (N''),
	[IdDestinazione] [smallint] NULL CONSTRAINT [DF_xcom_Pratiche_IdDestinazione] DEFAULT (0),
	[IdTipoPra] [nvarchar](8) NULL CONSTRAINT [DF_xcom_Pratiche_IdTipoPra] DEFAULT (N''),
	[FlAssocia] [smallint] NULL CONSTRAINT [DF_xcom_Pratiche_FlAssocia] DEFAULT (0),
	[IdAgente1] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Pratiche_IdAgente1] DEFAULT (N''),
	[IdAgente2] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Pratiche_IdAgente2] DEFAULT (N''),
	CONSTRAINT [PK_xcom_Pratiche] PRIMARY KEY CLUSTERED ([AnnoPra], [NumeroPra])
)
GO
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'UQ_xcom_Pratiche_KPratica')
CREATE UNIQUE NONCLUSTERED INDEX [UQ_xcom_Pratiche_KPratica] ON [dbo].[xcom_Pratiche] ([KPratica])
GO
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'IX_xcom_Pratiche_IdContoTp_IdConto')
CREATE NONCLUSTERED INDEX [IX_xcom_Pratiche_IdContoTp_IdConto] ON [dbo].[xcom_Pratiche] ([IdContoTp], [IdConto])
GO

-- Case types.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_TipoPratic')
CREATE TABLE [dbo].[xcom_TipoPratic] (
	[IdTipoPra] [nvarchar](8) NOT NULL CONSTRAINT [DF_xcom_TipoPratic_IdTipoPra] DEFAULT (N''),
	[DsTipoPra] [nvarchar](50) NULL CONSTRAINT [DF_xcom_TipoPratic_DsTipoPra] DEFAULT (N''),
	CONSTRAINT [PK_xcom_TipoPratic] PRIMARY KEY CLUSTERED ([IdTipoPra])
)
GO

-- Acquisition sources.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_FontiAcq')
CREATE TABLE [dbo].[xcom_FontiAcq] (
	[IdFonte] [nvarchar](8) NOT NULL CONSTRAINT [DF_xcom_FontiAcq_IdFonte] DEFAULT (N''),
	[DsFonte] [nvarchar](100) NULL CONSTRAINT [DF_xcom_FontiAcq_DsFonte] DEFAULT (N''),
	CONSTRAINT [PK_xcom_FontiAcq] PRIMARY KEY CLUSTERED ([IdFonte])
)
GO

-- Account typologies.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_TipoAnagrafica')
CREATE TABLE [dbo].[xcom_TipoAnagrafica] (
	[IdTipologia] [nvarchar](8) NOT NULL CONSTRAINT [DF_xcom_TipoAnagrafica_IdTipologia] DEFAULT (N''),
	[DsTipologia] [nvarchar](100) NULL CONSTRAINT [DF_xcom_TipoAnagrafica_DsTipologia] DEFAULT (N''),
	CONSTRAINT [PK_xcom_TipoAnagrafica] PRIMARY KEY CLUSTERED ([IdTipologia])
)
GO

-- Evaluation typologies.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_TipoValutazione')
CREATE TABLE [dbo].[xcom_TipoValutazione] (
	[IdValutazione] [nvarchar](8) NOT NULL CONSTRAINT [DF_xcom_TipoValutazione_IdValutazione] DEFAULT (N''),
	[DsValutazione] [nvarchar](50) NULL CONSTRAINT [DF_xcom_TipoValutazione_DsValutazione] DEFAULT (N''),
	CONSTRAINT [PK_xcom_TipoValutazione] PRIMARY KEY CLUSTERED ([IdValutazione])
)
GO

-- CRM account states.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_StatoAnagr')
CREATE TABLE [dbo].[xcom_StatoAnagr] (
	[IdStato] [smallint] NOT NULL CONSTRAINT [DF_xcom_StatoAnagr_IdStato] DEFAULT (0),
	[DsStato] [nvarchar](100) NULL CONSTRAINT [DF_xcom_StatoAnagr_DsStato] DEFAULT (N''),
	CONSTRAINT [PK_xcom_StatoAnagr] PRIMARY KEY CLUSTERED ([IdStato])
)
GO

-- Priority levels.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_TipoPriorita')
CREATE TABLE [dbo].[xcom_TipoPriorita] (
	[IdPriorita] [nvarchar](8) NOT NULL CONSTRAINT [DF_xcom_TipoPriorita_IdPriorita] DEFAULT (N''),
	[DsPriorita] [nvarchar](100) NULL CONSTRAINT [DF_xcom_TipoPriorita_DsPriorita] DEFAULT (N''),
	[Note] [nvarchar](max) NULL CONSTRAINT [DF_xcom_TipoPriorita_Note] DEFAULT (N''),
	CONSTRAINT [PK_xcom_TipoPriorita] PRIMARY KEY CLUSTERED ([IdPriorita])
)
GO

-- Visit periodicities.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_TipoPeriodicita')
CREATE TABLE [dbo].[xcom_TipoPeriodicita] (
	[IdPeriodicita] [nvarchar](8) NOT NULL CONSTRAINT [DF_xcom_TipoPeriodicita_IdPeriodicita] DEFAULT (N''),
	[DsPeriodicita] [nvarchar](100) NULL CONSTRAINT [DF_xcom_TipoPeriodicita_DsPeriodicita] DEFAULT (N''),
	[Giorni] [smallint] NULL CONSTRAINT [DF_xcom_TipoPeriodicita_Giorni] DEFAULT (0),
	[Note] [nvarchar](max) NULL CONSTRAINT [DF_xcom_TipoPeriodicita_Note] DEFAULT (N''),
	[FlStatoTrf] [smallint] NULL CONSTRAINT [DF_xcom_TipoPeriodicita_FlStatoTrf] DEFAULT (0),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_TipoPeriodicita_kPostIN] DEFAULT (0),
	[kTrasferimento] [int] NULL CONSTRAINT [DF_xcom_TipoPeriodicita_kTrasferimento] DEFAULT (0),
	CONSTRAINT [PK_xcom_TipoPeriodicita] PRIMARY KEY CLUSTERED ([IdPeriodicita])
)
GO

-- Yearly-turnover classes.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_FattAnnuo')
CREATE TABLE [dbo].[xcom_FattAnnuo] (
	[IdFattAnnuo] [smallint] NOT NULL CONSTRAINT [DF_xcom_FattAnnuo_IdFattAnnuo] DEFAULT (0),
	[DsFattAnnuo] [nvarchar](50) NULL CONSTRAINT [DF_xcom_FattAnnuo_DsFattAnnuo] DEFAULT (N''),
	[FlStatoTrf] [smallint] NULL CONSTRAINT [DF_xcom_FattAnnuo_FlStatoTrf] DEFAULT (0),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_FattAnnuo_kPostIN] DEFAULT (0),
	[kTrasferimento] [int] NULL CONSTRAINT [DF_xcom_FattAnnuo_kTrasferimento] DEFAULT (0),
	CONSTRAINT [PK_xcom_FattAnnuo] PRIMARY KEY CLUSTERED ([IdFattAnnuo])
)
GO

-- Employee-count classes.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_NumDip')
CREATE TABLE [dbo].[xcom_NumDip] (
	[IdNumDip] [smallint] NOT NULL CONSTRAINT [DF_xcom_NumDip_IdNumDip] DEFAULT (0),
	[DsNumDip] [nvarchar](50) NULL CONSTRAINT [DF_xcom_NumDip_DsNumDip] DEFAULT (N''),
	[FlStatoTrf] [smallint] NULL CONSTRAINT [DF_xcom_NumDip_FlStatoTrf] DEFAULT (0),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_NumDip_kPostIN] DEFAULT (0),
	[kTrasferimento] [int] NULL CONSTRAINT [DF_xcom_NumDip_kTrasferimento] DEFAULT (0),
	CONSTRAINT [PK_xcom_NumDip] PRIMARY KEY CLUSTERED ([IdNumDip])
)
GO

-- Free codes of the accounts; FlPosizione: which of the five labelled codes (0 any).
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_TabCodifiche')
CREATE TABLE [dbo].[xcom_TabCodifiche] (
	[IdCodifica] [nvarchar](8) NOT NULL CONSTRAINT [DF_xcom_TabCodifiche_IdCodifica] DEFAULT (N''),
	[DsCodifica] [nvarchar](50) NULL CONSTRAINT [DF_xcom_TabCodifiche_DsCodifica] DEFAULT (N''),
	[FlPosizione] [smallint] NULL CONSTRAINT [DF_xcom_TabCodifiche_FlPosizione] DEFAULT (0),
	CONSTRAINT [PK_xcom_TabCodifiche] PRIMARY KEY CLUSTERED ([IdCodifica])
)
GO

-- E-mail texts: a subject and a body, or the file that holds the body.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_TestiInvio')
CREATE TABLE [dbo].[xcom_TestiInvio] (
	[IdTesto] [nvarchar](8) NOT NULL CONSTRAINT [DF_xcom_TestiInvio_IdTesto] DEFAULT (N''),
	[DsTesto] [nvarchar](50) NULL CONSTRAINT [DF_xcom_TestiInvio_DsTesto] DEFAULT (N''),
	[Oggetto] [nvarchar](150) NULL CONSTRAINT [DF_xcom_TestiInvio_Oggetto] DEFAULT (N''),
	[Corpo] [nvarchar](max) NULL CONSTRAINT [DF_xcom_TestiInvio_Corpo] DEFAULT (N''),
	[DocEsterno] [nvarchar](max) NULL CONSTRAINT [DF_xcom_TestiInvio_DocEsterno] DEFAULT (N''),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_TestiInvio_FlUtilizzo] DEFAULT (0),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_TestiInvio_kPostIN] DEFAULT (0),
	CONSTRAINT [PK_xcom_TestiInvio] PRIMARY KEY CLUSTERED ([IdTesto])
)
GO

-- Attachment categories.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_CategAllegati')
CREATE TABLE [dbo].[xcom_CategAllegati] (
	[IdCategoria] [nvarchar](8) NOT NULL CONSTRAINT [DF_xcom_CategAllegati_IdCategoria] DEFAULT (N''),
	[DsCategoria] [nvarchar](50) NULL CONSTRAINT [DF_xcom_CategAllegati_DsCategoria] DEFAULT (N''),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_CategAllegati_kPostIN] DEFAULT (0),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_CategAllegati_FlUtilizzo] DEFAULT (0),
	CONSTRAINT [PK_xcom_CategAllegati] PRIMARY KEY CLUSTERED ([IdCategoria])
)
GO

-- Attachment subcategories.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_SottoCatAllegati')
CREATE TABLE [dbo].[xcom_SottoCatAllegati] (
	[IdSottoCategoria] [nvarchar](8) NOT NULL CONSTRAINT [DF_xcom_SottoCatAllegati_IdSottoCategoria] DEFAULT (N''),
	[DsSottoCategoria] [nvarchar](50) NULL CONSTRAINT [DF_xcom_SottoCatAllegati_DsSottoCategoria] DEFAULT (N''),
	[IdCategoria] [nvarchar](8) NULL CONSTRAINT [DF_xcom_SottoCatAllegati_IdCategoria] DEFAULT (N''),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_SottoCatAllegati_kPostIN] DEFAULT (0),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_SottoCatAllegati_FlUtilizzo] DEFAULT (0),
	CONSTRAINT [PK_xcom_SottoCatAllegati] PRIMARY KEY CLUSTERED ([IdSottoCategoria])
)
GO

-- Marital states.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_StatoCivile')
CREATE TABLE [dbo].[xcom_StatoCivile] (
	[IdStatoCivile] [smallint] NOT NULL CONSTRAINT [DF_xcom_StatoCivile_IdStatoCivile] DEFAULT (0),
	[DsStatoCivile] [nvarchar](100) NULL CONSTRAINT [DF_xcom_StatoCivile_DsStatoCivile] DEFAULT (N''),
	CONSTRAINT [PK_xcom_StatoCivile] PRIMARY KEY CLUSTERED ([IdStatoCivile])
)
GO

-- Contact qualifications.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_QualificheCont')
CREATE TABLE [dbo].[xcom_QualificheCont] (
	[IdQualifica] [nvarchar](3) NOT NULL CONSTRAINT [DF_xcom_QualificheCont_IdQualifica] DEFAULT (N''),
	[Qualifica] [nvarchar](50) NULL CONSTRAINT [DF_xcom_QualificheCont_Qualifica] DEFAULT (N''),
	[FlStatoTrf] [smallint] NULL CONSTRAINT [DF_xcom_QualificheCont_FlStatoTrf] DEFAULT (0),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_QualificheCont_kPostIN] DEFAULT (0),
	[kTrasferimento] [int] NULL CONSTRAINT [DF_xcom_QualificheCont_kTrasferimento] DEFAULT (0),
	CONSTRAINT [PK_xcom_QualificheCont] PRIMARY KEY CLUSTERED ([IdQualifica])
)
GO

-- Contact titles.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_TitoliCont')
CREATE TABLE [dbo].[xcom_TitoliCont] (
	[IdTitolo] [nvarchar](3) NOT NULL CONSTRAINT [DF_xcom_TitoliCont_IdTitolo] DEFAULT (N''),
	[DsTitolo] [nvarchar](100) NULL CONSTRAINT [DF_xcom_TitoliCont_DsTitolo] DEFAULT (N''),
	[FlStatoTrf] [smallint] NULL CONSTRAINT [DF_xcom_TitoliCont_FlStatoTrf] DEFAULT (0),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_TitoliCont_kPostIN] DEFAULT (0),
	[kTrasferimento] [int] NULL CONSTRAINT [DF_xcom_TitoliCont_kTrasferimento] DEFAULT (0),
	CONSTRAINT [PK_xcom_TitoliCont] PRIMARY KEY CLUSTERED ([IdTitolo])
)
GO

-- Associations.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_Associazioni')
CREATE TABLE [dbo].[xcom_Associazioni] (
	[IdAssociazione] [int] NOT NULL CONSTRAINT [DF_xcom_Associazioni_IdAssociazione] DEFAULT (0),
	[DsAssociazione] [nvarchar](100) NULL CONSTRAINT [DF_xcom_Associazioni_DsAssociazione] DEFAULT (N''),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_Associazioni_FlUtilizzo] DEFAULT (0),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_Associazioni_kPostIN] DEFAULT (0),
	[kTrasferimento] [int] NULL CONSTRAINT [DF_xcom_Associazioni_kTrasferimento] DEFAULT (0),
	[FlStatoTrf] [smallint] NULL CONSTRAINT [DF_xcom_Associazioni_FlStatoTrf] DEFAULT (0),
	CONSTRAINT [PK_xcom_Associazioni] PRIMARY KEY CLUSTERED ([IdAssociazione])
)
GO

-- Information kinds.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_Informazioni')
CREATE TABLE [dbo].[xcom_Informazioni] (
	[IdInformazione] [int] NOT NULL CONSTRAINT [DF_xcom_Informazioni_IdInformazione] DEFAULT (0),
	[DsInformazione] [nvarchar](100) NULL CONSTRAINT [DF_xcom_Informazioni_DsInformazione] DEFAULT (N''),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_Informazioni_FlUtilizzo] DEFAULT (0),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_Informazioni_kPostIN] DEFAULT (0),
	[kTrasferimento] [int] NULL CONSTRAINT [DF_xcom_Informazioni_kTrasferimento] DEFAULT (0),
	[FlStatoTrf] [smallint] NULL CONSTRAINT [DF_xcom_Informazioni_FlStatoTrf] DEFAULT (0),
	CONSTRAINT [PK_xcom_Informazioni] PRIMARY KEY CLUSTERED ([IdInformazione])
)
GO

-- Product families of the competition data.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_Famiglie')
CREATE TABLE [dbo].[xcom_Famiglie] (
	[IdFamiglia] [int] NOT NULL CONSTRAINT [DF_xcom_Famiglie_IdFamiglia] DEFAULT (0),
	[DsFamiglia] [nvarchar](100) NULL CONSTRAINT [DF_xcom_Famiglie_DsFamiglia] DEFAULT (N''),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_Famiglie_FlUtilizzo] DEFAULT (0),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_Famiglie_kPostIN] DEFAULT (0),
	[kTrasferimento] [int] NULL CONSTRAINT [DF_xcom_Famiglie_kTrasferimento] DEFAULT (0),
	[FlStatoTrf] [smallint] NULL CONSTRAINT [DF_xcom_Famiglie_FlStatoTrf] DEFAULT (0),
	CONSTRAINT [PK_xcom_Famiglie] PRIMARY KEY CLUSTERED ([IdFamiglia])
)
GO

-- Competitors.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_Concorrenti')
CREATE TABLE [dbo].[xcom_Concorrenti] (
	[IdConcorrente] [int] NOT NULL CONSTRAINT [DF_xcom_Concorrenti_IdConcorrente] DEFAULT (0),
	[DsConcorrente] [nvarchar](100) NULL CONSTRAINT [DF_xcom_Concorrenti_DsConcorrente] DEFAULT (N''),
	[Note] [nvarchar](max) NULL CONSTRAINT [DF_xcom_Concorrenti_Note] DEFAULT (N''),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_Concorrenti_FlUtilizzo] DEFAULT (0),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_Concorrenti_kPostIN] DEFAULT (0),
	[kTrasferimento] [int] NULL CONSTRAINT [DF_xcom_Concorrenti_kTrasferimento] DEFAULT (0),
	[FlStatoTrf] [smallint] NULL CONSTRAINT [DF_xcom_Concorrenti_FlStatoTrf] DEFAULT (0),
	CONSTRAINT [PK_xcom_Concorrenti] PRIMARY KEY CLUSTERED ([IdConcorrente])
)
GO

-- Competitors' products.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_Prodotti')
CREATE TABLE [dbo].[xcom_Prodotti] (
	[IdProdotto] [nvarchar](22) NOT NULL CONSTRAINT [DF_xcom_Prodotti_IdProdotto] DEFAULT (N''),
	[DsProdotto] [nvarchar](100) NULL CONSTRAINT [DF_xcom_Prodotti_DsProdotto] DEFAULT (N''),
	[IdUm] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Prodotti_IdUm] DEFAULT (N''),
	[IdSettore] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Prodotti_IdSettore] DEFAULT (N''),
	[IdMarchio] [nvarchar](8) NULL CONSTRAINT [DF_xcom_Prodotti_IdMarchio] DEFAULT (N''),
	[IdFamiglia] [int] NULL CONSTRAINT [DF_xcom_Prodotti_IdFamiglia] DEFAULT (0),
	[IdConcorrente] [int] NULL CONSTRAINT [DF_xcom_Prodotti_IdConcorrente] DEFAULT (0),
	[Note] [nvarchar](max) NULL CONSTRAINT [DF_xcom_Prodotti_Note] DEFAULT (N''),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_Prodotti_FlUtilizzo] DEFAULT (0),
	[DataCreazione] [datetime] NULL,
	[DataObsoleto] [datetime] NULL,
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_Prodotti_kPostIN] DEFAULT (0),
	[kTrasferimento] [int] NULL CONSTRAINT [DF_xcom_Prodotti_kTrasferimento] DEFAULT (0),
	[FlStatoTrf] [smallint] NULL CONSTRAINT [DF_xcom_Prodotti_FlStatoTrf] DEFAULT (0),
	CONSTRAINT [PK_xcom_Prodotti] PRIMARY KEY CLUSTERED ([IdProdotto])
)
GO

-- Objectives.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_Obiettivi')
CREATE TABLE [dbo].[xcom_Obiettivi] (
	[IdObiettivo] [int] NOT NULL CONSTRAINT [DF_xcom_Obiettivi_IdObiettivo] DEFAULT (0),
	[DsObiettivo] [nvarchar](100) NULL CONSTRAINT [DF_xcom_Obiettivi_DsObiettivo] DEFAULT (N''),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_Obiettivi_FlUtilizzo] DEFAULT (0),
	[DataCreazione] [datetime] NULL,
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_Obiettivi_kPostIN] DEFAULT (0),
	[kTrasferimento] [int] NULL CONSTRAINT [DF_xcom_Obiettivi_kTrasferimento] DEFAULT (0),
	[FlStatoTrf] [smallint] NULL CONSTRAINT [DF_xcom_Obiettivi_FlStatoTrf] DEFAULT (0),
	CONSTRAINT [PK_xcom_Obiettivi] PRIMARY KEY CLUSTERED ([IdObiettivo])
)
GO

-- Internal departments.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_Reparti')
CREATE TABLE [dbo].[xcom_Reparti] (
	[IdReparto] [nvarchar](8) NOT NULL CONSTRAINT [DF_xcom_Reparti_IdReparto] DEFAULT (N''),
	[DsReparto] [nvarchar](50) NULL CONSTRAINT [DF_xcom_Reparti_DsReparto] DEFAULT (N''),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_Reparti_FlUtilizzo] DEFAULT (0),
	CONSTRAINT [PK_xcom_Reparti] PRIMARY KEY CLUSTERED ([IdReparto])
)
GO

-- CRM data of an account (any kind), one row per kind, code and destination.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_DatiAggCFP')
CREATE TABLE [dbo].[xcom_DatiAggCFP] (
	[IdContoTp] [nvarchar](2) NOT NULL CONSTRAINT [DF_xcom_DatiAggCFP_IdContoTp] DEFAULT (N''),
	[IdConto] [nvarchar](8) NOT NULL CONSTRAINT [DF_xcom_DatiAggCFP_IdConto] DEFAULT (N''),
	[IdDestinazione] [smallint] NOT NULL CONSTRAINT [DF_xcom_DatiAggCFP_IdDestinazione] DEFAULT (0),
	[xcomIdStato] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomIdStato] DEFAULT (0),
	[xcomIdTipologia] [nvarchar](8) NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomIdTipologia] DEFAULT (N''),
	[xcomIdValutazione] [nvarchar](8) NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomIdValutazione] DEFAULT (N''),
	[xcomIdCodifica1] [nvarchar](8) NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomIdCodifica1] DEFAULT (N''),
	[xcomIdCodifica2] [nvarchar](8) NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomIdCodifica2] DEFAULT (N''),
	[xcomIdCodifica3] [nvarchar](8) NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomIdCodifica3] DEFAULT (N''),
	[xcomIdCodifica4] [nvarchar](8) NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomIdCodifica4] DEFAULT (N''),
	[xcomIdCodifica5] [nvarchar](8) NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomIdCodifica5] DEFAULT (N''),
	[xcomIdFonte] [nvarchar](8) NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomIdFonte] DEFAULT (N''),
	[xcomFattAnnuo] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomFattAnnuo] DEFAULT (0),
	[xcomNumDip] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomNumDip] DEFAULT (0),
	[xcomIdPriorita] [nvarchar](8) NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomIdPriorita] DEFAULT (N''),
	[xcomIdPeriodicita] [nvarchar](8) NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomIdPeriodicita] DEFAULT (N''),
	[xcomFlMail] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomFlMail] DEFAULT (0),
	[xcomFlFax] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomFlFax] DEFAULT (0),
	[xcomFlTeleM] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomFlTeleM] DEFAULT (0),
	[xcomFlSms] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomFlSms] DEFAULT (0),
	[xcomDataMail] [datetime] NULL,
	[xcomDataFax] [datetime] NULL,
	[xcomDataTeleM] [datetime] NULL,
	[xcomDataSms] [datetime] NULL,
	[xcomFlag1] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomFlag1] DEFAULT (0),
	[xcomFlag2] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomFlag2] DEFAULT (0),
	[xcomFlag3] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomFlag3] DEFAULT (0),
	[xcomFlag4] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomFlag4] DEFAULT (0),
	[xcomFlag5] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomFlag5] DEFAULT (0),
	[xcomNote] [nvarchar](max) NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomNote] DEFAULT (N''),
	[xcomEMail] [nvarchar](100) NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomEMail] DEFAULT (N''),
	[xcomSkypId] [nvarchar](50) NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomSkypId] DEFAULT (N''),
	[xcomPrivacy] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomPrivacy] DEFAULT (0),
	[xcomDataPrivacy] [datetime] NULL,
	[xcomNotePrivacy] [nvarchar](max) NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomNotePrivacy] DEFAULT (N''),
	[xcomGgChiusura] [nvarchar](30) NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomGgChiusura] DEFAULT (N''),
	[xcomOrari] [nvarchar](30) NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomOrari] DEFAULT (N''),
	[xcomImportoBudget] [float] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomImportoBudget] DEFAULT (0),
	[xcomImportoPotenziale] [float] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomImportoPotenziale] DEFAULT (0),
	[xcomLuogo] [nvarchar](100) NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomLuogo] DEFAULT (N''),
	[xcomAnnoCost] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomAnnoCost] DEFAULT (0),
	[xcomFlPriorita] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomFlPriorita] DEFAULT (0),
	[xcomFlBloccata] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomFlBloccata] DEFAULT (0),
	[xcomUtenteWeb] [nvarchar](40) NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomUtenteWeb] DEFAULT (N''),
	[xcomPasswordWeb] [nvarchar](40) NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomPasswordWeb] DEFAULT (N''),
	[xcom_nrpostazioni] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcom_nrpostazioni] DEFAULT (0),
	[xcomIdOperatore] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomIdOperatore] DEFAULT (0),
	[xcomDataCre] [datetime] NULL,
	[xcomIdOperatoreMod] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCFP_xcomIdOperatoreMod] DEFAULT (0),
	[xcomDataMod] [datetime] NULL,
	CONSTRAINT [PK_xcom_DatiAggCFP] PRIMARY KEY CLUSTERED ([IdContoTp], [IdConto], [IdDestinazione])
)
GO

-- CRM data of a contact person.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_DatiAggCont')
CREATE TABLE [dbo].[xcom_DatiAggCont] (
	[IdContoTp] [nvarchar](2) NOT NULL CONSTRAINT [DF_xcom_DatiAggCont_IdContoTp] DEFAULT (N''),
	[IdConto] [nvarchar](8) NOT NULL CONSTRAINT [DF_xcom_DatiAggCont_IdConto] DEFAULT (N''),
	[Progressivo] [smallint] NOT NULL CONSTRAINT [DF_xcom_DatiAggCont_Progressivo] DEFAULT (0),
	[xcomIdTitolo] [nvarchar](3) NULL CONSTRAINT [DF_xcom_DatiAggCont_xcomIdTitolo] DEFAULT (N''),
	[xcomIdQualifica] [nvarchar](3) NULL CONSTRAINT [DF_xcom_DatiAggCont_xcomIdQualifica] DEFAULT (N''),
	[xcomDataNascita] [datetime] NULL,
	[xcomDataOnomastico] [datetime] NULL,
	[xcomIdStatoCivile] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCont_xcomIdStatoCivile] DEFAULT (0),
	[xcomIdTipologia] [nvarchar](8) NULL CONSTRAINT [DF_xcom_DatiAggCont_xcomIdTipologia] DEFAULT (N''),
	[xcomSkypId] [nvarchar](50) NULL CONSTRAINT [DF_xcom_DatiAggCont_xcomSkypId] DEFAULT (N''),
	[xcomFlMail] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCont_xcomFlMail] DEFAULT (0),
	[xcomFlFax] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCont_xcomFlFax] DEFAULT (0),
	[xcomFlTeleM] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCont_xcomFlTeleM] DEFAULT (0),
	[xcomFlSms] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCont_xcomFlSms] DEFAULT (0),
	[xcomDataMail] [datetime] NULL,
	[xcomDataFax] [datetime] NULL,
	[xcomDataTeleM] [datetime] NULL,
	[xcomDataSms] [datetime] NULL,
	[xcomFlPriorita] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCont_xcomFlPriorita] DEFAULT (0),
	[xcomIdOperatore] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCont_xcomIdOperatore] DEFAULT (0),
	[xcomDataCre] [datetime] NULL,
	[xcomIdOperatoreMod] [smallint] NULL CONSTRAINT [DF_xcom_DatiAggCont_xcomIdOperatoreMod] DEFAULT (0),
	[xcomDataMod] [datetime] NULL,
	CONSTRAINT [PK_xcom_DatiAggCont] PRIMARY KEY CLUSTERED ([IdContoTp], [IdConto], [Progressivo])
)
GO

-- Associations of an account.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_DatiAssCFP')
CREATE TABLE [dbo].[xcom_DatiAssCFP] (
	[KDettaglio] [int] NOT NULL CONSTRAINT [DF_xcom_DatiAssCFP_KDettaglio] DEFAULT (0),
	[IdContoTp] [nvarchar](2) NULL CONSTRAINT [DF_xcom_DatiAssCFP_IdContoTp] DEFAULT (N''),
	[IdConto] [nvarchar](8) NULL CONSTRAINT [DF_xcom_DatiAssCFP_IdConto] DEFAULT (N''),
	[IdDestinazione] [smallint] NULL CONSTRAINT [DF_xcom_DatiAssCFP_IdDestinazione] DEFAULT (0),
	[IdAssociazione] [int] NULL CONSTRAINT [DF_xcom_DatiAssCFP_IdAssociazione] DEFAULT (0),
	[Descrizione] [nvarchar](100) NULL CONSTRAINT [DF_xcom_DatiAssCFP_Descrizione] DEFAULT (N''),
	[Data] [datetime] NULL,
	CONSTRAINT [PK_xcom_DatiAssCFP] PRIMARY KEY CLUSTERED ([KDettaglio])
)
GO
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'IX_xcom_DatiAssCFP_IdContoTp_IdConto_IdDestinazione')
CREATE NONCLUSTERED INDEX [IX_xcom_DatiAssCFP_IdContoTp_IdConto_IdDestinazione] ON [dbo].[xcom_DatiAssCFP] ([IdContoTp], [IdConto], [IdDestinazione])
GO

-- Information data of an account.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_DatiInfoCFP')
CREATE TABLE [dbo].[xcom_DatiInfoCFP] (
	[KDettaglio] [int] NOT NULL CONSTRAINT [DF_xcom_DatiInfoCFP_KDettaglio] DEFAULT (0),
	[IdContoTp] [nvarchar](2) NULL CONSTRAINT [DF_xcom_DatiInfoCFP_IdContoTp] DEFAULT (N''),
	[IdConto] [nvarchar](8) NULL CONSTRAINT [DF_xcom_DatiInfoCFP_IdConto] DEFAULT (N''),
	[IdDestinazione] [smallint] NULL CONSTRAINT [DF_xcom_DatiInfoCFP_IdDestinazione] DEFAULT (0),
	[IdInformazione] [int] NULL CONSTRAINT [DF_xcom_DatiInfoCFP_IdInformazione] DEFAULT (0),
	[Descrizione] [nvarchar](100) NULL CONSTRAINT [DF_xcom_DatiInfoCFP_Descrizione] DEFAULT (N''),
	[Data] [datetime] NULL,
	CONSTRAINT [PK_xcom_DatiInfoCFP] PRIMARY KEY CLUSTERED ([KDettaglio])
)
GO
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'IX_xcom_DatiInfoCFP_IdContoTp_IdConto_IdDestinazione')
CREATE NONCLUSTERED INDEX [IX_xcom_DatiInfoCFP_IdContoTp_IdConto_IdDestinazione] ON [dbo].[xcom_DatiInfoCFP] ([IdContoTp], [IdConto], [IdDestinazione])
GO

-- Competition data of an account.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_DatiConcCFP')
CREATE TABLE [dbo].[xcom_DatiConcCFP] (
	[KDettaglio] [int] NOT NULL CONSTRAINT [DF_xcom_DatiConcCFP_KDettaglio] DEFAULT (0),
	[IdContoTp] [nvarchar](2) NULL CONSTRAINT [DF_xcom_DatiConcCFP_IdContoTp] DEFAULT (N''),
	[IdConto] [nvarchar](8) NULL CONSTRAINT [DF_xcom_DatiConcCFP_IdConto] DEFAULT (N''),
	[IdDestinazione] [smallint] NULL CONSTRAINT [DF_xcom_DatiConcCFP_IdDestinazione] DEFAULT (0),
	[IdFamiglia] [int] NULL CONSTRAINT [DF_xcom_DatiConcCFP_IdFamiglia] DEFAULT (0),
	[IdConcorrente] [int] NULL CONSTRAINT [DF_xcom_DatiConcCFP_IdConcorrente] DEFAULT (0),
	[IdProdotto] [nvarchar](22) NULL CONSTRAINT [DF_xcom_DatiConcCFP_IdProdotto] DEFAULT (N''),
	[Quantita] [float] NULL CONSTRAINT [DF_xcom_DatiConcCFP_Quantita] DEFAULT (0),
	[Valore] [float] NULL CONSTRAINT [DF_xcom_DatiConcCFP_Valore] DEFAULT (0),
	[Descrizione] [nvarchar](100) NULL CONSTRAINT [DF_xcom_DatiConcCFP_Descrizione] DEFAULT (N''),
	[Note] [nvarchar](max) NULL CONSTRAINT [DF_xcom_DatiConcCFP_Note] DEFAULT (N''),
	CONSTRAINT [PK_xcom_DatiConcCFP] PRIMARY KEY CLUSTERED ([KDettaglio])
)
GO
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'IX_xcom_DatiConcCFP_IdContoTp_IdConto_IdDestinazione')
CREATE NONCLUSTERED INDEX [IX_xcom_DatiConcCFP_IdContoTp_IdConto_IdDestinazione] ON [dbo].[xcom_DatiConcCFP] ([IdContoTp], [IdConto], [IdDestinazione])
GO

-- Leads: prospects that are not yet provisional or definitive accounts (kind LE).
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_Lead')
CREATE TABLE [dbo].[xcom_Lead] (
	[IdContoTp] [nvarchar](2) NOT NULL CONSTRAINT [DF_xcom_Lead_IdContoTp] DEFAULT (N'LE'),
	[IdConto] [nvarchar](8) NOT NULL CONSTRAINT [DF_xcom_Lead_IdConto] DEFAULT (N''),
	[RagioneSociale] [nvarchar](50) NULL CONSTRAINT [DF_xcom_Lead_RagioneSociale] DEFAULT (N''),
	[DatiAggiuntivi] [nvarchar](50) NULL CONSTRAINT [DF_xcom_Lead_DatiAggiuntivi] DEFAULT (N''),
	[Indirizzo] [nvarchar](50) NULL CONSTRAINT [DF_xcom_Lead_Indirizzo] DEFAULT (N''),
	[Indirizzo2] [nvarchar](50) NULL CONSTRAINT [DF_xcom_Lead_Indirizzo2] DEFAULT (N''),
	[IdCap] [nvarchar](5) NULL CONSTRAINT [DF_xcom_Lead_IdCap] DEFAULT (N''),
	[Localita] [nvarchar](50) NULL CONSTRAINT [DF_xcom_Lead_Localita] DEFAULT (N''),
	[IdProvincia] [nvarchar](2) NULL CONSTRAINT [DF_xcom_Lead_IdProvincia] DEFAULT (N''),
	[IdNazione] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdNazione] DEFAULT (N''),
	[IdIso] [nvarchar](2) NULL CONSTRAINT [DF_xcom_Lead_IdIso] DEFAULT (N''),
	[PartitaIVA] [nvarchar](12) NULL CONSTRAINT [DF_xcom_Lead_PartitaIVA] DEFAULT (N''),
	[CodiceFiscale] [nvarchar](16) NULL CONSTRAINT [DF_xcom_Lead_CodiceFiscale] DEFAULT (N''),
	[Telefono1] [nvarchar](25) NULL CONSTRAINT [DF_xcom_Lead_Telefono1] DEFAULT (N''),
	[Telefono2] [nvarchar](25) NULL CONSTRAINT [DF_xcom_Lead_Telefono2] DEFAULT (N''),
	[TelCellulare] [nvarchar](25) NULL CONSTRAINT [DF_xcom_Lead_TelCellulare] DEFAULT (N''),
	[TelFax] [nvarchar](25) NULL CONSTRAINT [DF_xcom_Lead_TelFax] DEFAULT (N''),
	[Telex] [nvarchar](25) NULL CONSTRAINT [DF_xcom_Lead_Telex] DEFAULT (N''),
	[EMail] [nvarchar](50) NULL CONSTRAINT [DF_xcom_Lead_EMail] DEFAULT (N''),
	[IndirizzoWEB] [nvarchar](50) NULL CONSTRAINT [DF_xcom_Lead_IndirizzoWEB] DEFAULT (N''),
	[Referente] [nvarchar](50) NULL CONSTRAINT [DF_xcom_Lead_Referente] DEFAULT (N''),
	[IdStato] [smallint] NULL CONSTRAINT [DF_xcom_Lead_IdStato] DEFAULT (0),
	[DataObsoleto] [datetime] NULL,
	[IdContoAlterTp] [nvarchar](2) NULL CONSTRAINT [DF_xcom_Lead_IdContoAlterTp] DEFAULT (N''),
	[IdContoAlter] [nvarchar](8) NULL CONSTRAINT [DF_xcom_Lead_IdContoAlter] DEFAULT (N''),
	[IdAgente1] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdAgente1] DEFAULT (N''),
	[IdAgente2] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdAgente2] DEFAULT (N''),
	[IdZona] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdZona] DEFAULT (N''),
	[IdAttivita] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdAttivita] DEFAULT (N''),
	[IdGruppo] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdGruppo] DEFAULT (N''),
	[IdLingua] [smallint] NULL CONSTRAINT [DF_xcom_Lead_IdLingua] DEFAULT (0),
	[IdPagamento] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdPagamento] DEFAULT (N''),
	[IdDivisa] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdDivisa] DEFAULT (N''),
	[Note01] [nvarchar](max) NULL CONSTRAINT [DF_xcom_Lead_Note01] DEFAULT (N''),
	[DataCreazione] [datetime] NULL,
	[IdCliente] [nvarchar](8) NULL CONSTRAINT [DF_xcom_Lead_IdCliente] DEFAULT (N''),
	[DataDefStato] [datetime] NULL,
	[FlStatoTrf] [smallint] NULL CONSTRAINT [DF_xcom_Lead_FlStatoTrf] DEFAULT (0),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_Lead_kPostIN] DEFAULT (0),
	[kTrasferimento] [int] NULL CONSTRAINT [DF_xcom_Lead_kTrasferimento] DEFAULT (0),
	[Note02] [nvarchar](max) NULL CONSTRAINT [DF_xcom_Lead_Note02] DEFAULT (N''),
	[NoteSpedizione] [nvarchar](max) NULL CONSTRAINT [DF_xcom_Lead_NoteSpedizione] DEFAULT (N''),
	[IdBanca] [int] NULL CONSTRAINT [DF_xcom_Lead_IdBanca] DEFAULT (0),
	[IdAgenzia] [int] NULL CONSTRAINT [DF_xcom_Lead_IdAgenzia] DEFAULT (0),
	[IdEsclusione] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdEsclusione] DEFAULT (N''),
	[IdZonaConsegna] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdZonaConsegna] DEFAULT (N''),
	[IdListino] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdListino] DEFAULT (N''),
	[IdEsenzione] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdEsenzione] DEFAULT (N''),
	[IdSpedizione1] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdSpedizione1] DEFAULT (N''),
	[IdSpedizione2] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdSpedizione2] DEFAULT (N''),
	[IdPorto] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdPorto] DEFAULT (N''),
	[IdCausBolla] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdCausBolla] DEFAULT (N''),
	[IdCausFattura] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdCausFattura] DEFAULT (N''),
	[IdCausOrdine] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdCausOrdine] DEFAULT (N''),
	[IdCausPacking] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdCausPacking] DEFAULT (N''),
	[IdCausOfferta] [nvarchar](3) NULL CONSTRAINT [DF_xcom_Lead_IdCausOfferta] DEFAULT (N''),
	[IdTipoTrasporto] [smallint] NULL CONSTRAINT [DF_xcom_Lead_IdTipoTrasporto] DEFAULT (0),
	[NumCopieFattura] [smallint] NULL CONSTRAINT [DF_xcom_Lead_NumCopieFattura] DEFAULT (0),
	[NumCopieOrdine] [smallint] NULL CONSTRAINT [DF_xcom_Lead_NumCopieOrdine] DEFAULT (0),
	[NumCopiePacking] [smallint] NULL CONSTRAINT [DF_xcom_Lead_NumCopiePacking] DEFAULT (0),
	[NumCopieOfferta] [smallint] NULL CONSTRAINT [DF_xcom_Lead_NumCopieOfferta] DEFAULT (0),
	[Sconto1] [float] NULL CONSTRAINT [DF_xcom_Lead_Sconto1] DEFAULT (0),
	[Sconto2] [float] NULL CONSTRAINT [DF_xcom_Lead_Sconto2] DEFAULT (0),
	[Sconto3] [float] NULL CONSTRAINT [DF_xcom_Lead_Sconto3] DEFAULT (0),
	[Sconto4] [float] NULL CONSTRAINT [DF_xcom_Lead_Sconto4] DEFAULT (0),
	[Sconto5] [float] NULL CONSTRAINT [DF_xcom_Lead_Sconto5] DEFAULT (0),
	[ScontoRigo1] [float] NULL CONSTRAINT [DF_xcom_Lead_ScontoRigo1] DEFAULT (0),
	[ScontoRigo2] [float] NULL CONSTRAINT [DF_xcom_Lead_ScontoRigo2] DEFAULT (0),
	[ScontoRigo3] [float] NULL CONSTRAINT [DF_xcom_Lead_ScontoRigo3] DEFAULT (0),
	[ScontoRigo4] [float] NULL CONSTRAINT [DF_xcom_Lead_ScontoRigo4] DEFAULT (0),
	[ScontoRigo5] [float] NULL CONSTRAINT [DF_xcom_Lead_ScontoRigo5] DEFAULT (0),
	[IdMastro] [nvarchar](8) NULL CONSTRAINT [DF_xcom_Lead_IdMastro] DEFAULT (N''),
	[FlTipoConto] [smallint] NULL CONSTRAINT [DF_xcom_Lead_FlTipoConto] DEFAULT (0),
	[IdControPartitaTp] [nvarchar](2) NULL CONSTRAINT [DF_xcom_Lead_IdControPartitaTp] DEFAULT (N''),
	[IdContropartita] [nvarchar](8) NULL CONSTRAINT [DF_xcom_Lead_IdContropartita] DEFAULT (N''),
	[IdContoCEEDare] [nvarchar](8) NULL CONSTRAINT [DF_xcom_Lead_IdContoCEEDare] DEFAULT (N''),
	[IdContoCEEAvere] [nvarchar](8) NULL CONSTRAINT [DF_xcom_Lead_IdContoCEEAvere] DEFAULT (N''),
	[IdContoPresent] [nvarchar](8) NULL CONSTRAINT [DF_xcom_Lead_IdContoPresent] DEFAULT (N''),
	[CCFornitore] [nvarchar](15) NULL CONSTRAINT [DF_xcom_Lead_CCFornitore] DEFAULT (N''),
	[IdContoRifTp] [nvarchar](2) NULL CONSTRAINT [DF_xcom_Lead_IdContoRifTp] DEFAULT (N''),
	[IdContoRif] [nvarchar](8) NULL CONSTRAINT [DF_xcom_Lead_IdContoRif] DEFAULT (N''),
	[PercSoggIRAP] [float] NULL CONSTRAINT [DF_xcom_Lead_PercSoggIRAP] DEFAULT (0),
	[PercIndIRPEG] [float] NULL CONSTRAINT [DF_xcom_Lead_PercIndIRPEG] DEFAULT (0),
	[FlContoIRAP] [smallint] NULL CONSTRAINT [DF_xcom_Lead_FlContoIRAP] DEFAULT (0),
	[FlContoIRPEG] [smallint] NULL CONSTRAINT [DF_xcom_Lead_FlContoIRPEG] DEFAULT (0),
	[FlGesPartite] [smallint] NULL CONSTRAINT [DF_xcom_Lead_FlGesPartite] DEFAULT (0),
	[FlDataValuta] [smallint] NULL CONSTRAINT [DF_xcom_Lead_FlDataValuta] DEFAULT (0),
	[FlDestinazioni] [smallint] NULL CONSTRAINT [DF_xcom_Lead_FlDestinazioni] DEFAULT (0),
	[FlPercepente] [smallint] NULL CONSTRAINT [DF_xcom_Lead_FlPercepente] DEFAULT (0),
	[FlEntePubblico] [smallint] NULL CONSTRAINT [DF_xcom_Lead_FlEntePubblico] DEFAULT (0),
	[FlRaggEffetti] [smallint] NULL CONSTRAINT [DF_xcom_Lead_FlRaggEffetti] DEFAULT (0),
	[FlScadVariabili] [smallint] NULL CONSTRAINT [DF_xcom_Lead_FlScadVariabili] DEFAULT (0),
	[FlStPrezzoBolla] [smallint] NULL CONSTRAINT [DF_xcom_Lead_FlStPrezzoBolla] DEFAULT (0),
	[FlStProdotto] [smallint] NULL CONSTRAINT [DF_xcom_Lead_FlStProdotto] DEFAULT (0),
	[FlSpeseIncasso] [smallint] NULL CONSTRAINT [DF_xcom_Lead_FlSpeseIncasso] DEFAULT (0),
	[FlSpeseBolli] [smallint] NULL CONSTRAINT [DF_xcom_Lead_FlSpeseBolli] DEFAULT (0),
	[FlSpeseBolliEse] [smallint] NULL CONSTRAINT [DF_xcom_Lead_FlSpeseBolliEse] DEFAULT (0),
	[FlRipartizione] [smallint] NULL CONSTRAINT [DF_xcom_Lead_FlRipartizione] DEFAULT (0),
	[FlRaggFattura] [smallint] NULL CONSTRAINT [DF_xcom_Lead_FlRaggFattura] DEFAULT (0),
	[FlAttivaBlocco] [smallint] NULL CONSTRAINT [DF_xcom_Lead_FlAttivaBlocco] DEFAULT (0),
	[DataLettIntento] [datetime] NULL,
	[NumLettIntento] [nvarchar](20) NULL CONSTRAINT [DF_xcom_Lead_NumLettIntento] DEFAULT (N''),
	[DataProtIntento] [datetime] NULL,
	[NumProtIntento] [int] NULL CONSTRAINT [DF_xcom_Lead_NumProtIntento] DEFAULT (0),
	[DataScadIntento] [datetime] NULL,
	[DataRevIntento] [datetime] NULL,
	[DataInizioIntento] [datetime] NULL,
	CONSTRAINT [PK_xcom_Lead] PRIMARY KEY CLUSTERED ([IdContoTp], [IdConto])
)
GO
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'IX_xcom_Lead_RagioneSociale')
CREATE NONCLUSTERED INDEX [IX_xcom_Lead_RagioneSociale] ON [dbo].[xcom_Lead] ([RagioneSociale])
GO

-- Send lists.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_ListaInvioT')
CREATE TABLE [dbo].[xcom_ListaInvioT] (
	[IdLista] [nvarchar](22) NOT NULL CONSTRAINT [DF_xcom_ListaInvioT_IdLista] DEFAULT (N''),
	[DsLista] [nvarchar](50) NULL CONSTRAINT [DF_xcom_ListaInvioT_DsLista] DEFAULT (N''),
	[DataCreazione] [datetime] NULL,
	[DataModifica] [datetime] NULL,
	[IdOperatore] [smallint] NULL CONSTRAINT [DF_xcom_ListaInvioT_IdOperatore] DEFAULT (0),
	[kTrasferimento] [int] NULL CONSTRAINT [DF_xcom_ListaInvioT_kTrasferimento] DEFAULT (0),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_ListaInvioT_FlUtilizzo] DEFAULT (0),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_ListaInvioT_kPostIN] DEFAULT (0),
	[FlTipoLista] [smallint] NULL CONSTRAINT [DF_xcom_ListaInvioT_FlTipoLista] DEFAULT (0),
	CONSTRAINT [PK_xcom_ListaInvioT] PRIMARY KEY CLUSTERED ([IdLista])
)
GO

-- Recipients of the send lists.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_ListaInvioR')
CREATE TABLE [dbo].[xcom_ListaInvioR] (
	[KConta] [int] NOT NULL CONSTRAINT [DF_xcom_ListaInvioR_KConta] DEFAULT (0),
	[IdLista] [nvarchar](22) NULL CONSTRAINT [DF_xcom_ListaInvioR_IdLista] DEFAULT (N''),
	[IdContoTp] [nvarchar](2) NULL CONSTRAINT [DF_xcom_ListaInvioR_IdContoTp] DEFAULT (N''),
	[IdConto] [nvarchar](8) NULL CONSTRAINT [DF_xcom_ListaInvioR_IdConto] DEFAULT (N''),
	[IdDestinazione] [smallint] NULL CONSTRAINT [DF_xcom_ListaInvioR_IdDestinazione] DEFAULT (0),
	[Contatto] [smallint] NULL CONSTRAINT [DF_xcom_ListaInvioR_Contatto] DEFAULT (0),
	[RagioneSociale] [nvarchar](50) NULL CONSTRAINT [DF_xcom_ListaInvioR_RagioneSociale] DEFAULT (N''),
	[EMail] [nvarchar](100) NULL CONSTRAINT [DF_xcom_ListaInvioR_EMail] DEFAULT (N''),
	[TelFax] [nvarchar](25) NULL CONSTRAINT [DF_xcom_ListaInvioR_TelFax] DEFAULT (N''),
	[Referente] [nvarchar](50) NULL CONSTRAINT [DF_xcom_ListaInvioR_Referente] DEFAULT (N''),
	CONSTRAINT [PK_xcom_ListaInvioR] PRIMARY KEY CLUSTERED ([KConta])
)
GO
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'IX_xcom_ListaInvioR_IdLista')
CREATE NONCLUSTERED INDEX [IX_xcom_ListaInvioR_IdLista] ON [dbo].[xcom_ListaInvioR] ([IdLista])
GO

-- Runs of the mass activities.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_StoricoInvio')
CREATE TABLE [dbo].[xcom_StoricoInvio] (
	[KInvioT] [int] NOT NULL CONSTRAINT [DF_xcom_StoricoInvio_KInvioT] DEFAULT (0),
	[Data] [datetime] NULL,
	[FlTipoInvio] [smallint] NULL CONSTRAINT [DF_xcom_StoricoInvio_FlTipoInvio] DEFAULT (0),
	[IdTipoAttivita] [nvarchar](10) NULL CONSTRAINT [DF_xcom_StoricoInvio_IdTipoAttivita] DEFAULT (N''),
	[Descrizione] [nvarchar](60) NULL CONSTRAINT [DF_xcom_StoricoInvio_Descrizione] DEFAULT (N''),
	[FlStato] [smallint] NULL CONSTRAINT [DF_xcom_StoricoInvio_FlStato] DEFAULT (0),
	[mmOggetto] [nvarchar](max) NULL CONSTRAINT [DF_xcom_StoricoInvio_mmOggetto] DEFAULT (N''),
	[mmCorpo] [nvarchar](max) NULL CONSTRAINT [DF_xcom_StoricoInvio_mmCorpo] DEFAULT (N''),
	[IdTesto] [nvarchar](8) NULL CONSTRAINT [DF_xcom_StoricoInvio_IdTesto] DEFAULT (N''),
	[DocEsterno] [nvarchar](max) NULL CONSTRAINT [DF_xcom_StoricoInvio_DocEsterno] DEFAULT (N''),
	[Allegato] [nvarchar](max) NULL CONSTRAINT [DF_xcom_StoricoInvio_Allegato] DEFAULT (N''),
	[IdLista] [nvarchar](22) NULL CONSTRAINT [DF_xcom_StoricoInvio_IdLista] DEFAULT (N''),
	[IdCollezione] [nvarchar](6) NULL CONSTRAINT [DF_xcom_StoricoInvio_IdCollezione] DEFAULT (N''),
	[IdSettore] [nvarchar](3) NULL CONSTRAINT [DF_xcom_StoricoInvio_IdSettore] DEFAULT (N''),
	[ElencoNominativi] [nvarchar](max) NULL CONSTRAINT [DF_xcom_StoricoInvio_ElencoNominativi] DEFAULT (N''),
	CONSTRAINT [PK_xcom_StoricoInvio] PRIMARY KEY CLUSTERED ([KInvioT])
)
GO

-- Copy numbers of the label prints: each label row is joined with the numbers up to its copies.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'ListaCopie')
CREATE TABLE [dbo].[ListaCopie] (
	[NumCopia] [int] NOT NULL CONSTRAINT [DF_ListaCopie_NumCopia] DEFAULT (0),
	CONSTRAINT [PK_ListaCopie] PRIMARY KEY CLUSTERED ([NumCopia])
)
GO

-- Saved selections of the selection wizards.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_SalvaSelezioni')
CREATE TABLE [dbo].[xcom_SalvaSelezioni] (
	[Programma] [nvarchar](22) NOT NULL CONSTRAINT [DF_xcom_SalvaSelezioni_Programma] DEFAULT (N''),
	[CodiceSel] [nvarchar](22) NOT NULL CONSTRAINT [DF_xcom_SalvaSelezioni_CodiceSel] DEFAULT (N''),
	[IdOperatore] [smallint] NOT NULL CONSTRAINT [DF_xcom_SalvaSelezioni_IdOperatore] DEFAULT (0),
	[DsSelezione] [nvarchar](30) NULL CONSTRAINT [DF_xcom_SalvaSelezioni_DsSelezione] DEFAULT (N''),
	[Selezioni] [nvarchar](max) NULL CONSTRAINT [DF_xcom_SalvaSelezioni_Selezioni] DEFAULT (N''),
	CONSTRAINT [PK_xcom_SalvaSelezioni] PRIMARY KEY CLUSTERED ([Programma], [CodiceSel], [IdOperatore])
)
GO

-- Import models.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_ImModelli')
CREATE TABLE [dbo].[xcom_ImModelli] (
	[IdModello] [nvarchar](3) NOT NULL CONSTRAINT [DF_xcom_ImModelli_IdModello] DEFAULT (N''),
	[DsModello] [nvarchar](50) NULL CONSTRAINT [DF_xcom_ImModelli_DsModello] DEFAULT (N''),
	[FlTipoImport] [smallint] NULL CONSTRAINT [DF_xcom_ImModelli_FlTipoImport] DEFAULT (0),
	[Struttura] [nvarchar](max) NULL CONSTRAINT [DF_xcom_ImModelli_Struttura] DEFAULT (N''),
	[FlUtilizzo] [smallint] NULL CONSTRAINT [DF_xcom_ImModelli_FlUtilizzo] DEFAULT (0),
	[FlStatoTrf] [smallint] NULL CONSTRAINT [DF_xcom_ImModelli_FlStatoTrf] DEFAULT (0),
	[kPostIN] [int] NULL CONSTRAINT [DF_xcom_ImModelli_kPostIN] DEFAULT (0),
	[kTrasferimento] [int] NULL CONSTRAINT [DF_xcom_ImModelli_kTrasferimento] DEFAULT (0),
	CONSTRAINT [PK_xcom_ImModelli] PRIMARY KEY CLUSTERED ([IdModello])
)
GO

-- Personal notes of the CRM users.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_Appunti')
CREATE TABLE [dbo].[xcom_Appunti] (
	[KConta] [int] NOT NULL CONSTRAINT [DF_xcom_Appunti_KConta] DEFAULT (0),
	[IdOperatore] [smallint] NULL CONSTRAINT [DF_xcom_Appunti_IdOperatore] DEFAULT (0),
	[Data] [datetime] NULL,
	[DsAppunto] [nvarchar](60) NULL CONSTRAINT [DF_xcom_Appunti_DsAppunto] DEFAULT (N''),
	[Note] [nvarchar](max) NULL CONSTRAINT [DF_xcom_Appunti_Note] DEFAULT (N''),
	[FlStato] [smallint] NULL CONSTRAINT [DF_xcom_Appunti_FlStato] DEFAULT (0),
	[DataSca] [datetime] NULL,
	[FlPriorita] [smallint] NULL CONSTRAINT [DF_xcom_Appunti_FlPriorita] DEFAULT (0),
	[DataChi] [datetime] NULL,
	CONSTRAINT [PK_xcom_Appunti] PRIMARY KEY CLUSTERED ([KConta])
)
GO
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'IX_xcom_Appunti_IdOperatore')
CREATE NONCLUSTERED INDEX [IX_xcom_Appunti_IdOperatore] ON [dbo].[xcom_Appunti] ([IdOperatore])
GO

-- Data received from outside devices.
IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'xcom_Log')
CREATE TABLE [dbo].[xcom_Log] (
	[GUID] [nvarchar](50) NOT NULL CONSTRAINT [DF_xcom_Log_GUID] DEFAULT (N''),
	[Data] [datetime] NULL,
	[Ora] [nvarchar](6) NULL CONSTRAINT [DF_xcom_Log_Ora] DEFAULT (N''),
	[IdDispositivo] [nvarchar](22) NULL CONSTRAINT [DF_xcom_Log_IdDispositivo] DEFAULT (N''),
	[IdOperatore] [nvarchar](50) NULL CONSTRAINT [DF_xcom_Log_IdOperatore] DEFAULT (N''),
	[FlTIpoOperazione] [smallint] NULL CONSTRAINT [DF_xcom_Log_FlTIpoOperazione] DEFAULT (0),
	[Codice] [nvarchar](22) NULL CONSTRAINT [DF_xcom_Log_Codice] DEFAULT (N''),
	CONSTRAINT [PK_xcom_Log] PRIMARY KEY CLUSTERED ([GUID])
)
GO
IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'IX_xcom_Log_Data')
CREATE NONCLUSTERED INDEX [IX_xcom_Log_Data] ON [dbo].[xcom_Log] ([Data])
GO
