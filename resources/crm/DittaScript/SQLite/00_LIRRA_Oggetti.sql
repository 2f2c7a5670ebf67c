-- The CRM's views of the company database, written by scripts/genera_script_crm.py: do not edit.
-- The accounts are read from the suite's tables Clienti, Fornitori, ClientiProvv,
-- FornitoriProvv, Destinazioni and Contatti.

-- Every account of the five kinds, its destinations as rows of their own, with its CRM data.
DROP VIEW IF EXISTS vXCOM_Anagrafiche;
CREATE VIEW vXCOM_Anagrafiche AS
SELECT A.IdContoTp,
       A.IdConto,
       CAST(IFNULL(A.IdDestinazione, 0) AS INTEGER) AS IdDestinazione,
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
       CAST(IFNULL(A.IdStato, 0) AS INTEGER) AS IdStato,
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
       CAST(IFNULL(A.IdLingua, 0) AS INTEGER) AS IdLingua,
       A.IdGruppo,
       A.DataDefStato,
       CAST(IFNULL(X.xcomIdStato, 0) AS INTEGER) AS xcomIdStato,
       X.xcomIdTipologia,
       X.xcomIdValutazione,
       X.xcomIdCodifica1,
       X.xcomIdCodifica2,
       X.xcomIdCodifica3,
       X.xcomIdCodifica4,
       X.xcomIdCodifica5,
       X.xcomIdFonte,
       CAST(IFNULL(X.xcomFattAnnuo, 0) AS INTEGER) AS xcomFattAnnuo,
       CAST(IFNULL(X.xcomNumDip, 0) AS INTEGER) AS xcomNumDip,
       X.xcomIdPriorita,
       X.xcomIdPeriodicita,
       CAST(IFNULL(X.xcomFlMail, 0) AS INTEGER) AS xcomFlMail,
       CAST(IFNULL(X.xcomFlFax, 0) AS INTEGER) AS xcomFlFax,
       CAST(IFNULL(X.xcomFlTeleM, 0) AS INTEGER) AS xcomFlTeleM,
       CAST(IFNULL(X.xcomFlSms, 0) AS INTEGER) AS xcomFlSms,
       X.xcomDataMail,
       X.xcomDataFax,
       X.xcomDataTeleM,
       X.xcomDataSms,
       CAST(IFNULL(X.xcomFlag1, 0) AS INTEGER) AS xcomFlag1,
       CAST(IFNULL(X.xcomFlag2, 0) AS INTEGER) AS xcomFlag2,
       CAST(IFNULL(X.xcomFlag3, 0) AS INTEGER) AS xcomFlag3,
       CAST(IFNULL(X.xcomFlag4, 0) AS INTEGER) AS xcomFlag4,
       CAST(IFNULL(X.xcomFlag5, 0) AS INTEGER) AS xcomFlag5,
       X.xcomNote,
       X.xcomEMail,
       X.xcomSkypId,
       CAST(IFNULL(X.xcomPrivacy, 0) AS INTEGER) AS xcomPrivacy,
       X.xcomDataPrivacy,
       X.xcomNotePrivacy,
       X.xcomGgChiusura,
       X.xcomOrari,
       X.xcomImportoBudget,
       X.xcomImportoPotenziale,
       X.xcomLuogo,
       CAST(IFNULL(X.xcomAnnoCost, 0) AS INTEGER) AS xcomAnnoCost,
       CAST(IFNULL(X.xcomFlPriorita, 0) AS INTEGER) AS xcomFlPriorita,
       CAST(IFNULL(X.xcomFlBloccata, 0) AS INTEGER) AS xcomFlBloccata,
       X.xcomUtenteWeb,
       X.xcomPasswordWeb,
       CAST(IFNULL(X.xcom_nrpostazioni, 0) AS INTEGER) AS xcom_nrpostazioni,
       CAST(IFNULL(X.xcomIdOperatore, 0) AS INTEGER) AS xcomIdOperatore,
       X.xcomDataCre,
       CAST(IFNULL(X.xcomIdOperatoreMod, 0) AS INTEGER) AS xcomIdOperatoreMod,
       X.xcomDataMod
FROM (
  SELECT 'CL' AS IdContoTp, T.IdConto, 0 AS IdDestinazione, T.RagioneSociale, T.DatiAggiuntivi, T.Indirizzo, T.IdCap, T.Localita, T.IdProvincia, T.IdNazione, T.PartitaIVA, T.CodiceFiscale, T.Telefono1, T.Telefono2, T.TelCellulare, T.TelFax, T.Telex, T.EMail, T.IndirizzoWEB, T.Referente, T.IdStato, T.DataObsoleto, T.IdContoAlter, T.IdAgente1, T.IdAgente2, T.IdZona, T.Indirizzo2, T.DataCreazione, T.IdPagamento, T.IdAttivita, T.IdDivisa, T.IdSpedizione1, T.IdSpedizione2, T.IdListino, T.IdIso, T.IdMastro, T.IdLingua, T.IdGruppo, NULL AS DataDefStato
  FROM Clienti T
  UNION ALL
  SELECT 'FO' AS IdContoTp, T.IdConto, 0 AS IdDestinazione, T.RagioneSociale, T.DatiAggiuntivi, T.Indirizzo, T.IdCap, T.Localita, T.IdProvincia, T.IdNazione, T.PartitaIVA, T.CodiceFiscale, T.Telefono1, T.Telefono2, T.TelCellulare, T.TelFax, T.Telex, T.EMail, T.IndirizzoWEB, T.Referente, T.IdStato, T.DataObsoleto, T.IdContoAlter, T.IdAgente1, T.IdAgente2, T.IdZona, T.Indirizzo2, T.DataCreazione, T.IdPagamento, T.IdAttivita, T.IdDivisa, T.IdSpedizione1, T.IdSpedizione2, T.IdListino, T.IdIso, T.IdMastro, T.IdLingua, T.IdGruppo, NULL AS DataDefStato
  FROM Fornitori T
  UNION ALL
  SELECT 'CP' AS IdContoTp, T.IdConto, 0 AS IdDestinazione, T.RagioneSociale, T.DatiAggiuntivi, T.Indirizzo, T.IdCap, T.Localita, T.IdProvincia, T.IdNazione, T.PartitaIVA, T.CodiceFiscale, T.Telefono1, T.Telefono2, T.TelCellulare, T.TelFax, T.Telex, T.EMail, T.IndirizzoWEB, T.Referente, T.IdStato, T.DataObsoleto, T.IdContoAlter, T.IdAgente1, T.IdAgente2, T.IdZona, T.Indirizzo2, T.DataCreazione, T.IdPagamento, T.IdAttivita, T.IdDivisa, T.IdSpedizione1, T.IdSpedizione2, T.IdListino, T.IdIso, T.IdMastro, T.IdLingua, T.IdGruppo, T.DataDefStato
  FROM ClientiProvv T
  UNION ALL
  SELECT 'FP' AS IdContoTp, T.IdConto, 0 AS IdDestinazione, T.RagioneSociale, T.DatiAggiuntivi, T.Indirizzo, T.IdCap, T.Localita, T.IdProvincia, T.IdNazione, T.PartitaIVA, T.CodiceFiscale, T.Telefono1, T.Telefono2, T.TelCellulare, T.TelFax, T.Telex, T.EMail, T.IndirizzoWEB, T.Referente, T.IdStato, T.DataObsoleto, T.IdContoAlter, T.IdAgente1, T.IdAgente2, T.IdZona, T.Indirizzo2, T.DataCreazione, T.IdPagamento, T.IdAttivita, T.IdDivisa, T.IdSpedizione1, T.IdSpedizione2, T.IdListino, T.IdIso, T.IdMastro, T.IdLingua, T.IdGruppo, T.DataDefStato
  FROM FornitoriProvv T
  UNION ALL
  SELECT 'LE' AS IdContoTp, T.IdConto, 0 AS IdDestinazione, T.RagioneSociale, T.DatiAggiuntivi, T.Indirizzo, T.IdCap, T.Localita, T.IdProvincia, T.IdNazione, T.PartitaIVA, T.CodiceFiscale, T.Telefono1, T.Telefono2, T.TelCellulare, T.TelFax, T.Telex, T.EMail, T.IndirizzoWEB, T.Referente, T.IdStato, T.DataObsoleto, T.IdContoAlter, T.IdAgente1, T.IdAgente2, T.IdZona, T.Indirizzo2, T.DataCreazione, T.IdPagamento, T.IdAttivita, T.IdDivisa, '' AS IdSpedizione1, '' AS IdSpedizione2, '' AS IdListino, T.IdIso, '' AS IdMastro, T.IdLingua, T.IdGruppo, T.DataDefStato
  FROM xcom_Lead T
  UNION ALL
  SELECT D.IdContoTp, D.IdConto, D.IdDestinazione, D.RagioneSociale, D.DatiAggiuntivi, D.Indirizzo, D.IdCap, D.Localita, D.IdProvincia, D.IdNazione, D.PartitaIVA, D.CodiceFiscale, D.Telefono1, D.Telefono2, D.TelCellulare, D.TelFax, D.Telex, D.EMail, D.IndirizzoWEB, D.Referente, S.IdStato, S.DataObsoleto, S.IdContoAlter, S.IdAgente1, S.IdAgente2, S.IdZona, D.Indirizzo2, D.DataCreazione, D.IdPagamento, D.IdAttivita, D.IdDivisa, D.IdSpedizione1, D.IdSpedizione2, D.IdListino, S.IdIso, S.IdMastro, S.IdLingua, S.IdGruppo, S.DataDefStato
  FROM Destinazioni D
  INNER JOIN (SELECT 'CL' AS IdContoTp, IdConto, IdStato, DataObsoleto, IdContoAlter, IdAgente1, IdAgente2, IdZona, IdIso, IdMastro, IdLingua, IdGruppo, NULL AS DataDefStato FROM Clienti
    UNION ALL SELECT 'FO' AS IdContoTp, IdConto, IdStato, DataObsoleto, IdContoAlter, IdAgente1, IdAgente2, IdZona, IdIso, IdMastro, IdLingua, IdGruppo, NULL AS DataDefStato FROM Fornitori
    UNION ALL SELECT 'CP' AS IdContoTp, IdConto, IdStato, DataObsoleto, IdContoAlter, IdAgente1, IdAgente2, IdZona, IdIso, IdMastro, IdLingua, IdGruppo, DataDefStato FROM ClientiProvv
    UNION ALL SELECT 'FP' AS IdContoTp, IdConto, IdStato, DataObsoleto, IdContoAlter, IdAgente1, IdAgente2, IdZona, IdIso, IdMastro, IdLingua, IdGruppo, DataDefStato FROM FornitoriProvv) S
    ON S.IdContoTp = D.IdContoTp AND S.IdConto = D.IdConto
  WHERE D.IdDestinazione > 0
) A
LEFT JOIN xcom_DatiAggCFP X
  ON X.IdContoTp = A.IdContoTp AND X.IdConto = A.IdConto AND X.IdDestinazione = A.IdDestinazione;

-- CRM users (FlTipo 0) and resources (FlTipo 1): a user and a resource may share a code.
DROP VIEW IF EXISTS vXCOM_UteRis;
CREATE VIEW vXCOM_UteRis AS
SELECT CAST(IdOperatore AS INTEGER) AS IdOperatore, DsOperatore, CAST(0 AS INTEGER) AS FlTipo FROM xcom_Utenti
UNION ALL
SELECT CAST(IdOperatore AS INTEGER) AS IdOperatore, DsRisorsa AS DsOperatore, CAST(1 AS INTEGER) AS FlTipo FROM xcom_Risorse;

-- The telephones of accounts (Progressivo 0) and of their contact persons.
DROP VIEW IF EXISTS vXCOM_Telefoni;
CREATE VIEW vXCOM_Telefoni AS
SELECT A.IdContoTp, A.IdConto, A.IdDestinazione, CAST(0 AS INTEGER) AS Progressivo, A.RagioneSociale, A.Referente, A.Telefono1, A.Telefono2, A.TelCellulare, A.EMail, A.xcomEMail AS xcomEmail
FROM vXCOM_Anagrafiche A
WHERE A.Telefono1 <> '' OR A.Telefono2 <> '' OR A.TelCellulare <> ''
UNION ALL
SELECT C.IdContoTp, C.IdConto, CAST(0 AS INTEGER) AS IdDestinazione, CAST(C.Progressivo AS INTEGER) AS Progressivo, C.RagioneSociale, C.Referente, C.Telefono1, C.Telefono2, C.TelCellulare, C.EMail, '' AS xcomEmail
FROM Contatti C
WHERE C.Telefono1 <> '' OR C.Telefono2 <> '' OR C.TelCellulare <> '';

-- The agents of the agent groups with their descriptions.
DROP VIEW IF EXISTS vXCOM_AssGruAGe;
CREATE VIEW vXCOM_AssGruAGe AS
SELECT A.IdGruppo, A.IdAgente, G.DsGruppo, AG.DsAgente
FROM xcom_AssGruAge A
LEFT JOIN xcom_GruppiAgenti G ON G.IdGruppo = A.IdGruppo
LEFT JOIN Agenti AG ON AG.IdAgente = A.IdAgente;
