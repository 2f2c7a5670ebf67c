-- The CRM's views of the company database, written by scripts/genera_script_crm.py: do not edit.
-- The accounts are read from the suite's tables Clienti, Fornitori, ClientiProvv,
-- FornitoriProvv, Destinazioni and Contatti.

SET ANSI_NULLS ON
GO
SET QUOTED_IDENTIFIER ON
GO

-- Every account of the five kinds, its destinations as rows of their own, with its CRM data.
IF OBJECT_ID(N'[dbo].[vXCOM_Anagrafiche]', N'V') IS NOT NULL DROP VIEW [dbo].[vXCOM_Anagrafiche]
GO
CREATE VIEW [dbo].[vXCOM_Anagrafiche] AS
SELECT A.IdContoTp,
       A.IdConto,
       ISNULL(A.IdDestinazione, 0) AS IdDestinazione,
       A.RagioneSociale,
       A.DatiAggiuntivi,
       A.Indirizzo,
       A.IdCap,
       A.Localita,
       A.IdProvincia,
       A.IdNazione,
       A.PartitaIVA,
       A.CodiceFiscale,
       A.Telefono1,
       A.Telefono2,
       A.TelCellulare,
       A.TelFax,
       A.Telex,
       A.EMail,
       A.IndirizzoWEB,
       A.Referente,
       ISNULL(A.IdStato, 0) AS IdStato,
       A.DataObsoleto,
       A.IdContoAlter,
       A.IdAgente1,
       A.IdAgente2,
       A.IdZona,
       A.Indirizzo2,
       A.DataCreazione,
       A.IdPagamento,
       A.IdAttivita,
       A.IdDivisa,
       A.IdSpedizione1,
       A.IdSpedizione2,
       A.IdListino,
       A.IdIso,
       A.IdMastro,
       ISNULL(A.IdLingua, 0) AS IdLingua,
       A.IdGruppo,
       A.DataDefStato,
       X.xcomIdStato,
       X.xcomIdTipologia,
       X.xcomIdValutazione,
       X.xcomIdCodifica1,
       X.xcomIdCodifica2,
       X.xcomIdCodifica3,
       X.xcomIdCodifica4,
       X.xcomIdCodifica5,
       X.xcomIdFonte,
       X.xcomFattAnnuo,
       X.xcomNumDip,
       X.xcomIdPriorita,
       X.xcomIdPeriodicita,
       X.xcomFlMail,
       X.xcomFlFax,
       X.xcomFlTeleM,
       X.xcomFlSms,
       X.xcomDataMail,
       X.xcomDataFax,
       X.xcomDataTeleM,
       X.xcomDataSms,
       X.xcomFlag1,
       X.xcomFlag2,
       X.xcomFlag3,
       X.xcomFlag4,
       X.xcomFlag5,
       X.xcomNote,
       X.xcomEMail,
       X.xcomSkypId,
       X.xcomPrivacy,
       X.xcomDataPrivacy,
       X.xcomNotePrivacy,
       X.xcomGgChiusura,
       X.xcomOrari,
       X.xcomImportoBudget,
       X.xcomImportoPotenziale,
       X.xcomLuogo,
       X.xcomAnnoCost,
       X.xcomFlPriorita,
       X.xcomFlBloccata,
       X.xcomUtenteWeb,
       X.xcomPasswordWeb,
       X.xcom_nrpostazioni,
       X.xcomIdOperatore,
       X.xcomDataCre,
       X.xcomIdOperatoreMod,
       X.xcomDataMod
FROM (
  SELECT N'CL' AS IdContoTp, T.IdConto, 0 AS IdDestinazione, T.RagioneSociale, T.DatiAggiuntivi, T.Indirizzo, T.IdCap, T.Localita, T.IdProvincia, T.IdNazione, T.PartitaIVA, T.CodiceFiscale, T.Telefono1, T.Telefono2, T.TelCellulare, T.TelFax, T.Telex, T.EMail, T.IndirizzoWEB, T.Referente, T.IdStato, T.DataObsoleto, T.IdContoAlter, T.IdAgente1, T.IdAgente2, T.IdZona, T.Indirizzo2, T.DataCreazione, T.IdPagamento, T.IdAttivita, T.IdDivisa, T.IdSpedizione1, T.IdSpedizione2, T.IdListino, T.IdIso, T.IdMastro, T.IdLingua, T.IdGruppo, CAST(NULL AS DATETIME) AS DataDefStato
  FROM Clienti T
  UNION ALL
  SELECT N'FO' AS IdContoTp, T.IdConto, 0 AS IdDestinazione, T.RagioneSociale, T.DatiAggiuntivi, T.Indirizzo, T.IdCap, T.Localita, T.IdProvincia, T.IdNazione, T.PartitaIVA, T.CodiceFiscale, T.Telefono1, T.Telefono2, T.TelCellulare, T.TelFax, T.Telex, T.EMail, T.IndirizzoWEB, T.Referente, T.IdStato, T.DataObsoleto, T.IdContoAlter, T.IdAgente1, T.IdAgente2, T.IdZona, T.Indirizzo2, T.DataCreazione, T.IdPagamento, T.IdAttivita, T.IdDivisa, T.IdSpedizione1, T.IdSpedizione2, T.IdListino, T.IdIso, T.IdMastro, T.IdLingua, T.IdGruppo, CAST(NULL AS DATETIME) AS DataDefStato
  FROM Fornitori T
  UNION ALL
  SELECT N'CP' AS IdContoTp, T.IdConto, 0 AS IdDestinazione, T.RagioneSociale, T.DatiAggiuntivi, T.Indirizzo, T.IdCap, T.Localita, T.IdProvincia, T.IdNazione, T.PartitaIVA, T.CodiceFiscale, T.Telefono1, T.Telefono2, T.TelCellulare, T.TelFax, T.Telex, T.EMail, T.IndirizzoWEB, T.Referente, T.IdStato, T.DataObsoleto, T.IdContoAlter, T.IdAgente1, T.IdAgente2, T.IdZona, T.Indirizzo2, T.DataCreazione, T.IdPagamento, T.IdAttivita, T.IdDivisa, T.IdSpedizione1, T.IdSpedizione2, T.IdListino, T.IdIso, T.IdMastro, T.IdLingua, T.IdGruppo, T.DataDefStato
  FROM ClientiProvv T
  UNION ALL
  SELECT N'FP' AS IdContoTp, T.IdConto, 0 AS IdDestinazione, T.RagioneSociale, T.DatiAggiuntivi, T.Indirizzo, T.IdCap, T.Localita, T.IdProvincia, T.IdNazione, T.PartitaIVA, T.CodiceFiscale, T.Telefono1, T.Telefono2, T.TelCellulare, T.TelFax, T.Telex, T.EMail, T.IndirizzoWEB, T.Referente, T.IdStato, T.DataObsoleto, T.IdContoAlter, T.IdAgente1, T.IdAgente2, T.IdZona, T.Indirizzo2, T.DataCreazione, T.IdPagamento, T.IdAttivita, T.IdDivisa, T.IdSpedizione1, T.IdSpedizione2, T.IdListino, T.IdIso, T.IdMastro, T.IdLingua, T.IdGruppo, T.DataDefStato
  FROM FornitoriProvv T
  UNION ALL
  SELECT N'LE' AS IdContoTp, T.IdConto, 0 AS IdDestinazione, T.RagioneSociale, T.DatiAggiuntivi, T.Indirizzo, T.IdCap, T.Localita, T.IdProvincia, T.IdNazione, T.PartitaIVA, T.CodiceFiscale, T.Telefono1, T.Telefono2, T.TelCellulare, T.TelFax, T.Telex, T.EMail, T.IndirizzoWEB, T.Referente, T.IdStato, T.DataObsoleto, T.IdContoAlter, T.IdAgente1, T.IdAgente2, T.IdZona, T.Indirizzo2, T.DataCreazione, T.IdPagamento, T.IdAttivita, T.IdDivisa, N'' AS IdSpedizione1, N'' AS IdSpedizione2, N'' AS IdListino, T.IdIso, N'' AS IdMastro, T.IdLingua, T.IdGruppo, T.DataDefStato
  FROM xcom_Lead T
  UNION ALL
  SELECT D.IdContoTp, D.IdConto, D.IdDestinazione, D.RagioneSociale, D.DatiAggiuntivi, D.Indirizzo, D.IdCap, D.Localita, D.IdProvincia, D.IdNazione, D.PartitaIVA, D.CodiceFiscale, D.Telefono1, D.Telefono2, D.TelCellulare, D.TelFax, D.Telex, D.EMail, D.IndirizzoWEB, D.Referente, S.IdStato, S.DataObsoleto, S.IdContoAlter, S.IdAgente1, S.IdAgente2, S.IdZona, D.Indirizzo2, D.DataCreazione, D.IdPagamento, D.IdAttivita, D.IdDivisa, D.IdSpedizione1, D.IdSpedizione2, D.IdListino, S.IdIso, S.IdMastro, S.IdLingua, S.IdGruppo, S.DataDefStato
  FROM Destinazioni D
  INNER JOIN (SELECT N'CL' AS IdContoTp, IdConto, IdStato, DataObsoleto, IdContoAlter, IdAgente1, IdAgente2, IdZona, IdIso, IdMastro, IdLingua, IdGruppo, CAST(NULL AS DATETIME) AS DataDefStato FROM Clienti
    UNION ALL SELECT N'FO' AS IdContoTp, IdConto, IdStato, DataObsoleto, IdContoAlter, IdAgente1, IdAgente2, IdZona, IdIso, IdMastro, IdLingua, IdGruppo, CAST(NULL AS DATETIME) AS DataDefStato FROM Fornitori
    UNION ALL SELECT N'CP' AS IdContoTp, IdConto, IdStato, DataObsoleto, IdContoAlter, IdAgente1, IdAgente2, IdZona, IdIso, IdMastro, IdLingua, IdGruppo, DataDefStato FROM ClientiProvv
    UNION ALL SELECT N'FP' AS IdContoTp, IdConto, IdStato, DataObsoleto, IdContoAlter, IdAgente1, IdAgente2, IdZona, IdIso, IdMastro, IdLingua, IdGruppo, DataDefStato FROM FornitoriProvv) S
    ON S.IdContoTp = D.IdContoTp AND S.IdConto = D.IdConto
  WHERE D.IdDestinazione > 0
) A
LEFT JOIN xcom_DatiAggCFP X
  ON X.IdContoTp = A.IdContoTp AND X.IdConto = A.IdConto AND X.IdDestinazione = A.IdDestinazione
GO

-- CRM users (FlTipo 0) and resources (FlTipo 1): a user and a resource may share a code.
IF OBJECT_ID(N'[dbo].[vXCOM_UteRis]', N'V') IS NOT NULL DROP VIEW [dbo].[vXCOM_UteRis]
GO
CREATE VIEW [dbo].[vXCOM_UteRis] AS
SELECT IdOperatore AS IdOperatore, DsOperatore, 0 AS FlTipo FROM xcom_Utenti
UNION ALL
SELECT IdOperatore AS IdOperatore, DsRisorsa AS DsOperatore, 1 AS FlTipo FROM xcom_Risorse
GO

-- The telephones of accounts (Progressivo 0) and of their contact persons.
IF OBJECT_ID(N'[dbo].[vXCOM_Telefoni]', N'V') IS NOT NULL DROP VIEW [dbo].[vXCOM_Telefoni]
GO
CREATE VIEW [dbo].[vXCOM_Telefoni] AS
SELECT A.IdContoTp, A.IdConto, A.IdDestinazione, 0 AS Progressivo, A.RagioneSociale, A.Referente, A.Telefono1, A.Telefono2, A.TelCellulare, A.EMail, A.xcomEMail AS xcomEmail
FROM vXCOM_Anagrafiche A
WHERE A.Telefono1 <> N'' OR A.Telefono2 <> N'' OR A.TelCellulare <> N''
UNION ALL
SELECT C.IdContoTp, C.IdConto, 0 AS IdDestinazione, C.Progressivo AS Progressivo, C.RagioneSociale, C.Referente, C.Telefono1, C.Telefono2, C.TelCellulare, C.EMail, N'' AS xcomEmail
FROM Contatti C
WHERE C.Telefono1 <> N'' OR C.Telefono2 <> N'' OR C.TelCellulare <> N''
GO

-- The agents of the agent groups with their descriptions.
IF OBJECT_ID(N'[dbo].[vXCOM_AssGruAGe]', N'V') IS NOT NULL DROP VIEW [dbo].[vXCOM_AssGruAGe]
GO
CREATE VIEW [dbo].[vXCOM_AssGruAGe] AS
SELECT A.IdGruppo, A.IdAgente, G.DsGruppo, AG.DsAgente
FROM xcom_AssGruAge A
LEFT JOIN xcom_GruppiAgenti G ON G.IdGruppo = A.IdGruppo
LEFT JOIN Agenti AG ON AG.IdAgente = A.IdAgente
GO

-- One key of a CRM user's parameters (lines Name=Value, the first of that name).
IF OBJECT_ID(N'[dbo].[spXcomLeggeConfigUtente]', N'P') IS NOT NULL DROP PROCEDURE [dbo].[spXcomLeggeConfigUtente]
GO
CREATE PROCEDURE [dbo].[spXcomLeggeConfigUtente]
	@IdUtente int,
	@Chiave nvarchar(50),
	@Risultato nvarchar(255) OUTPUT,
	@DsUtente nvarchar(255) OUTPUT
AS
BEGIN
	SET NOCOUNT ON
	DECLARE @Parametri nvarchar(max), @Inizio int, @Fine int
	SET @Risultato = N''
	SET @DsUtente = N''
	SELECT @Parametri = ISNULL(Parametri, N''), @DsUtente = ISNULL(DsOperatore, N'')
	FROM xcom_Utenti WHERE IdOperatore = @IdUtente
	SET @Parametri = NCHAR(10) + REPLACE(ISNULL(@Parametri, N''), NCHAR(13), N'') + NCHAR(10)
	SET @Inizio = CHARINDEX(NCHAR(10) + LTRIM(RTRIM(@Chiave)) + N'=', @Parametri)
	IF @Inizio > 0
	BEGIN
		SET @Inizio = @Inizio + LEN(LTRIM(RTRIM(@Chiave))) + 2
		SET @Fine = CHARINDEX(NCHAR(10), @Parametri, @Inizio)
		SET @Risultato = LEFT(SUBSTRING(@Parametri, @Inizio, @Fine - @Inizio), 255)
	END
END
GO
