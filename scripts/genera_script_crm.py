#!/usr/bin/env python3
"""Writes the CRM's installation scripts of the company database, once per dialect:
resources/crm/DittaScript/00_LIRRA_Tabelle.sql and 00_LIRRA_Oggetti.sql (T-SQL, batches ending at
"GO" lines) and the same two under SQLite/, from the tables of tables and views below; and the
dictionary's descriptor of every table (resources/dictionary/<table>.deft)."""

import os

# Column kinds: I integer, S small integer, T<n> text of n characters, M memo, R real, D date.
# Keys are NOT NULL; other numbers default to 0 and texts to an empty text, as the suite's tables do.
CODICE = lambda k, ds, n=8, dsn=50: [(k, f"T{n}"), (ds, f"T{dsn}")]

TABELLE = [
    ("xcom_Movimenti", "Activity movements: one row per call, visit, appointment, task or e-mail.", [
        ("KMovimenti", "I"), ("Anno", "S"), ("Numero", "I"), ("Data", "D"), ("DataUltMod", "D"), ("OraIns", "R"),
        ("IdContoTp", "T2"), ("IdConto", "T8"), ("IdDestinazione", "S"), ("IdContatto", "S"), ("Referente", "T60"),
        ("IdTipoAttivita", "T10"), ("IdTipologiaAtt", "S"), ("IdGruppoAttivita", "T10"), ("Descrizione", "T60"),
        ("Note", "M"), ("IdOperatore", "S"), ("IdGruppo", "T8"), ("DataInizio", "D"), ("OraIni", "R"),
        ("DataFine", "D"), ("OraFin", "R"), ("FlStato", "S"), ("FlPriorita", "S"), ("DataChiusura", "D"),
        ("OraChiusura", "R"), ("IdOperatoreChi", "S"), ("IdTipoEsito", "T10"), ("NoteChiusura", "M"),
        ("IdTipoAttivitaSucc", "T10"), ("FlTipoDestAttSucc", "S"), ("KMovimentiA", "I"), ("KMovimentiOri", "I"),
        ("KMovimentiSucc", "I"), ("IdTesto", "T8"), ("FlMailInterna", "S"), ("IdTestoChiusura", "T8"),
        ("FlTipoDestChiusura", "S"), ("FlMailChiusura", "S"), ("AnnoPra", "S"), ("NumeroPra", "I"),
        ("IdObiettivo", "I"), ("IdReparto", "T8"), ("IdAgente1", "T3"), ("IdAgente2", "T3"), ("IdProgetto", "T15"),
        ("Importo", "R"), ("IdDivisa", "T3"), ("PercFatt", "R"), ("DataPrev", "D"), ("NumeroTrattativa", "I"),
        ("SiglaTrattativa", "T5"), ("FlTrattGenerata", "S"), ("FlAssistenze", "S"), ("KAssistenza", "I"),
        ("IdChiamata", "I"), ("TipoChiamata", "T1"), ("NrTelefono", "T25"), ("ExtTelefono", "T8"),
        ("NrChiamate", "S"), ("FlOrigine", "S"), ("KInvioT", "I"), ("kPostIN", "I")],
     ["KMovimenti"],
     [("UQ", ["Anno", "Numero"]), ("IX", ["DataInizio"]), ("IX", ["Data", "Numero"]), ("IX", ["IdContoTp", "IdConto", "IdDestinazione"]),
      ("IX", ["AnnoPra", "NumeroPra"]), ("IX", ["FlStato", "DataInizio", "OraIni"])]),
    ("xcom_MovimentiD", "Users (FlTipo 0) and resources (FlTipo 1) assigned to a movement.", [
        ("KMovimenti", "I"), ("IdOperatore", "S"), ("FlTipo", "S")],
     ["KMovimenti", "IdOperatore", "FlTipo"], []),
    ("xcom_MovimentiDoc", "Suite documents linked to a movement.", [
        ("KMovimenti", "I"), ("FlTipoDocumento", "S"), ("KTestaDoc", "I")],
     ["KMovimenti", "FlTipoDocumento", "KTestaDoc"], []),
    ("xcom_MovimentiTrattative", "Negotiation rows of a movement.", [
        ("KTrattative", "I"), ("KMovimenti", "I"), ("Data", "D"), ("DataPrevista", "D"), ("IdTipoTrattativa", "T10"),
        ("Quantita", "R"), ("Prezzo", "R"), ("Importo", "R"), ("IdDivisa", "T3"), ("CostoAgente", "R"),
        ("IdTipoEsitoTraCli", "T8"), ("IdTipoEsitoTraInt", "T8"), ("IdTipoEsitoTra", "T8"), ("DsNote", "M")],
     ["KTrattative"], [("IX", ["KMovimenti"])]),
    ("xcom_MovimentiAll", "Attachments of a movement kept in folders.", [
        ("KAllegato", "I"), ("KMovimenti", "I"), ("DsAllegato", "T50"), ("Descrizione", "T60"), ("Data", "D"),
        ("IdEmail", "T80"), ("FlOrigine", "S"), ("ChiaveAllegato", "T60"), ("IdCategoria", "T8"),
        ("IdSottoCategoria", "T8")],
     ["KAllegato"], [("IX", ["KMovimenti"])]),
    ("xcom_MovimentiMar", "Collections of the movements of mass activities.", [
        ("KMovimenti", "I"), ("IdCollezione", "T6")], ["KMovimenti", "IdCollezione"], []),
    ("xcom_MovimentiSet", "Sectors of the movements of mass activities.", [
        ("KMovimenti", "I"), ("IdSettore", "T3")], ["KMovimenti", "IdSettore"], []),
    ("xcom_DocumentiKp7", "The CRM activity type a suite document starts, by document type and cause.", [
        ("FlTipoDocumento", "S"), ("IdCausale", "T3"), ("IdTipoAttivita", "T10"), ("FlUtilizzo", "S"),
        ("kPostIN", "I"), ("kTrasferimento", "I")],
     ["FlTipoDocumento", "IdCausale"], []),
    ("xcom_Progressivi", "Last number issued per counter kind (0 movements, 1 attachment files, 3 cases) and year.", [
        ("TipoNumero", "S"), ("Anno", "S"), ("Numero", "I")], ["TipoNumero", "Anno"], []),
    ("xcom_Utenti", "CRM users: the suite user's code, and the parameters as Name=Value lines.", [
        ("IdOperatore", "S"), ("DsOperatore", "T50"), ("Parametri", "M"), ("FlUtilizzo", "S")], ["IdOperatore"], []),
    ("xcom_Risorse", "Resources of the agenda (rooms, vehicles, ...); their codes may equal users' codes.", [
        ("IdOperatore", "S"), ("DsRisorsa", "T50"), ("FlUtilizzo", "S"), ("Note", "M"), ("kPostIN", "I"),
        ("kTrasferimento", "I")], ["IdOperatore"], []),
    ("xcom_GruppiUtenti", "Groups of CRM users.",
     CODICE("IdGruppo", "DsGruppo") + [("Note", "M"), ("kPostIN", "I"), ("FlUtilizzo", "S")], ["IdGruppo"], []),
    ("xcom_AssGruUte", "Members of the user groups.", [("IdGruppo", "T8"), ("IdOperatore", "S")],
     ["IdGruppo", "IdOperatore"], []),
    ("xcom_GruppiAgenti", "Groups of agents.",
     CODICE("IdGruppo", "DsGruppo") + [("Note", "M"), ("kPostIN", "I"), ("FlUtilizzo", "S")], ["IdGruppo"], []),
    ("xcom_AssGruAge", "Agents of the agent groups.", [("IdGruppo", "T8"), ("IdAgente", "T3")],
     ["IdGruppo", "IdAgente"], []),
    ("xcom_TipoAttivita", "Activity types.", [
        ("IdTipoAttivita", "T10"), ("DsTipoAttivita", "T50"), ("IdGruppo", "T10"), ("FlAgenda", "S"),
        ("FlDoList", "S"), ("FlAttivita", "S"), ("FlStato", "S"), ("IdTipoAttivitaSucc", "T10"), ("FlEmailCli", "S"),
        ("IdTesto", "T8"), ("DurataMinima", "R"), ("FlPratica", "S"), ("IdTipologiaAtt", "S"), ("FlUtilizzo", "S"),
        ("FlExportApp", "S"), ("FlSmartAttivitaApp", "S"), ("FlEmailUtenteApp", "S"), ("FlEmailCCApp", "M"),
        ("kPostIN", "I")],
     ["IdTipoAttivita"], []),
    ("xcom_Esiti", "Outcomes of the activities.", [
        ("IdTipoEsito", "T10"), ("DsEsito", "T50"), ("Giorni", "S"), ("IdTipoAttivita", "T10"), ("FlStato", "S"),
        ("IdTestoChiusura", "T8"), ("FlTipoDestChiusura", "S"), ("FlTipoDestAttSucc", "S"), ("FlUtilizzo", "S"),
        ("kPostIN", "I")],
     ["IdTipoEsito"], []),
    ("xcom_TipoEsitiTrattative", "Outcome probabilities of the negotiations.",
     CODICE("IdTipoEsitoTra", "DsEsito", 8, 100) + [("FlStato", "S"), ("FlStatoTrf", "S"), ("kPostIN", "I"), ("kTrasferimento", "I")],
     ["IdTipoEsitoTra"], []),
    ("xcom_TipoTrattativa", "Negotiation types.",
     [("IdTipoTrattativa", "T10"), ("DsTipoTrattativa", "T50"), ("DsNote", "M"), ("kPostIN", "I"), ("FlUtilizzo", "S"),
      ("FlStatoTrf", "S"), ("kTrasferimento", "I")], ["IdTipoTrattativa"], []),
    ("xcom_GruppiAttivita", "Activity groups.", CODICE("IdGruppo", "DsGruppo", 10), ["IdGruppo"], []),
    ("xcom_TipologiaAtt", "Activity categories.", [("IdTipologiaAtt", "S"), ("DsTipologiaAtt", "T50")],
     ["IdTipologiaAtt"], []),
    ("xcom_Pratiche", "Cases: dossiers of an account grouping activities, numbered per year.", [
        ("AnnoPra", "S"), ("NumeroPra", "I"), ("KPratica", "I"), ("DsPratica", "T50"), ("Note", "M"),
        ("FlStatoPra", "S"), ("IdOperatore", "S"), ("Data", "D"), ("OraIns", "R"), ("DataChiusura", "D"),
        ("IdOperatoreChi", "S"), ("DataPrev", "D"), ("IdContoTp", "T2"), ("IdConto", "T8"), ("IdDestinazione", "S"),
        ("IdTipoPra", "T8"), ("FlAssocia", "S"), ("IdAgente1", "T3"), ("IdAgente2", "T3")],
     ["AnnoPra", "NumeroPra"], [("UQ", ["KPratica"]), ("IX", ["IdContoTp", "IdConto"])]),
    ("xcom_TipoPratic", "Case types.", CODICE("IdTipoPra", "DsTipoPra"), ["IdTipoPra"], []),
    ("xcom_FontiAcq", "Acquisition sources.", CODICE("IdFonte", "DsFonte", 8, 100), ["IdFonte"], []),
    ("xcom_TipoAnagrafica", "Account typologies.", CODICE("IdTipologia", "DsTipologia", 8, 100), ["IdTipologia"], []),
    ("xcom_TipoValutazione", "Evaluation typologies.", CODICE("IdValutazione", "DsValutazione"), ["IdValutazione"], []),
    ("xcom_StatoAnagr", "CRM account states.", [("IdStato", "S"), ("DsStato", "T100")], ["IdStato"], []),
    ("xcom_TipoPriorita", "Priority levels.", CODICE("IdPriorita", "DsPriorita", 8, 100) + [("Note", "M")], ["IdPriorita"], []),
    ("xcom_TipoPeriodicita", "Visit periodicities.", CODICE("IdPeriodicita", "DsPeriodicita", 8, 100) + [("Giorni", "S"), ("Note", "M"),
                                                                   ("FlStatoTrf", "S"), ("kPostIN", "I"), ("kTrasferimento", "I")],
     ["IdPeriodicita"], []),
    ("xcom_FattAnnuo", "Yearly-turnover classes.", [("IdFattAnnuo", "S"), ("DsFattAnnuo", "T50"), ("FlStatoTrf", "S"), ("kPostIN", "I"), ("kTrasferimento", "I")], ["IdFattAnnuo"], []),
    ("xcom_NumDip", "Employee-count classes.", [("IdNumDip", "S"), ("DsNumDip", "T50"), ("FlStatoTrf", "S"), ("kPostIN", "I"), ("kTrasferimento", "I")], ["IdNumDip"], []),
    ("xcom_TabCodifiche", "Free codes of the accounts; FlPosizione: which of the five labelled codes (0 any).",
     [("IdCodifica", "T8"), ("DsCodifica", "T50"), ("FlPosizione", "S")], ["IdCodifica"], []),
    ("xcom_TestiInvio", "E-mail texts: a subject and a body, or the file that holds the body.", [
        ("IdTesto", "T8"), ("DsTesto", "T50"), ("Oggetto", "T150"), ("Corpo", "M"), ("DocEsterno", "M"),
        ("FlUtilizzo", "S"), ("kPostIN", "I")], ["IdTesto"], []),
    ("xcom_CategAllegati", "Attachment categories.", CODICE("IdCategoria", "DsCategoria") + [("kPostIN", "I"), ("FlUtilizzo", "S")],
     ["IdCategoria"], []),
    ("xcom_SottoCatAllegati", "Attachment subcategories.",
     [("IdSottoCategoria", "T8"), ("DsSottoCategoria", "T50"), ("IdCategoria", "T8"), ("kPostIN", "I"), ("FlUtilizzo", "S")], ["IdSottoCategoria"], []),
    ("xcom_StatoCivile", "Marital states.", [("IdStatoCivile", "S"), ("DsStatoCivile", "T100")], ["IdStatoCivile"], []),
    ("xcom_QualificheCont", "Contact qualifications.", CODICE("IdQualifica", "Qualifica", 3) + [("FlStatoTrf", "S"), ("kPostIN", "I"), ("kTrasferimento", "I")],
     ["IdQualifica"], []),
    ("xcom_TitoliCont", "Contact titles.", CODICE("IdTitolo", "DsTitolo", 3, 100) + [("FlStatoTrf", "S"), ("kPostIN", "I"), ("kTrasferimento", "I")], ["IdTitolo"], []),
    ("xcom_Associazioni", "Associations.", [("IdAssociazione", "I"), ("DsAssociazione", "T100"), ("FlUtilizzo", "S"), ("kPostIN", "I"), ("kTrasferimento", "I"), ("FlStatoTrf", "S")], ["IdAssociazione"], []),
    ("xcom_Informazioni", "Information kinds.", [("IdInformazione", "I"), ("DsInformazione", "T100"), ("FlUtilizzo", "S"), ("kPostIN", "I"), ("kTrasferimento", "I"), ("FlStatoTrf", "S")],
     ["IdInformazione"], []),
    ("xcom_Famiglie", "Product families of the competition data.", [("IdFamiglia", "I"), ("DsFamiglia", "T100"), ("FlUtilizzo", "S"), ("kPostIN", "I"), ("kTrasferimento", "I"), ("FlStatoTrf", "S")],
     ["IdFamiglia"], []),
    ("xcom_Concorrenti", "Competitors.", [("IdConcorrente", "I"), ("DsConcorrente", "T100"), ("Note", "M"),
                                                ("FlUtilizzo", "S"), ("kPostIN", "I"), ("kTrasferimento", "I"), ("FlStatoTrf", "S")], ["IdConcorrente"], []),
    ("xcom_Prodotti", "Competitors' products.", [
        ("IdProdotto", "T22"), ("DsProdotto", "T100"), ("IdUm", "T3"), ("IdSettore", "T3"), ("IdMarchio", "T8"),
        ("IdFamiglia", "I"), ("IdConcorrente", "I"), ("Note", "M"), ("FlUtilizzo", "S"), ("DataCreazione", "D"),
        ("DataObsoleto", "D"), ("kPostIN", "I"), ("kTrasferimento", "I"), ("FlStatoTrf", "S")], ["IdProdotto"], []),
    ("xcom_Obiettivi", "Objectives.", [("IdObiettivo", "I"), ("DsObiettivo", "T100"), ("FlUtilizzo", "S"),
                                  ("DataCreazione", "D"), ("kPostIN", "I"), ("kTrasferimento", "I"), ("FlStatoTrf", "S")], ["IdObiettivo"], []),
    ("xcom_Reparti", "Internal departments.", CODICE("IdReparto", "DsReparto") + [("FlUtilizzo", "S")], ["IdReparto"], []),
    ("xcom_DatiAggCFP", "CRM data of an account (any kind), one row per kind, code and destination.", [
        ("IdContoTp", "T2"), ("IdConto", "T8"), ("IdDestinazione", "S"), ("xcomIdStato", "S"),
        ("xcomIdTipologia", "T8"), ("xcomIdValutazione", "T8"), ("xcomIdCodifica1", "T8"), ("xcomIdCodifica2", "T8"),
        ("xcomIdCodifica3", "T8"), ("xcomIdCodifica4", "T8"), ("xcomIdCodifica5", "T8"), ("xcomIdFonte", "T8"),
        ("xcomFattAnnuo", "S"), ("xcomNumDip", "S"), ("xcomIdPriorita", "T8"), ("xcomIdPeriodicita", "T8"),
        ("xcomFlMail", "S"), ("xcomFlFax", "S"), ("xcomFlTeleM", "S"), ("xcomFlSms", "S"), ("xcomDataMail", "D"),
        ("xcomDataFax", "D"), ("xcomDataTeleM", "D"), ("xcomDataSms", "D"), ("xcomFlag1", "S"), ("xcomFlag2", "S"),
        ("xcomFlag3", "S"), ("xcomFlag4", "S"), ("xcomFlag5", "S"), ("xcomNote", "M"), ("xcomEMail", "T100"),
        ("xcomSkypId", "T50"), ("xcomPrivacy", "S"), ("xcomDataPrivacy", "D"), ("xcomNotePrivacy", "M"),
        ("xcomGgChiusura", "T30"), ("xcomOrari", "T30"), ("xcomImportoBudget", "R"), ("xcomImportoPotenziale", "R"),
        ("xcomLuogo", "T100"), ("xcomAnnoCost", "S"), ("xcomFlPriorita", "S"), ("xcomFlBloccata", "S"),
        ("xcomUtenteWeb", "T40"), ("xcomPasswordWeb", "T40"), ("xcom_nrpostazioni", "S"), ("xcomIdOperatore", "S"),
        ("xcomDataCre", "D"), ("xcomIdOperatoreMod", "S"), ("xcomDataMod", "D")],
     ["IdContoTp", "IdConto", "IdDestinazione"], []),
    ("xcom_DatiAggCont", "CRM data of a contact person.", [
        ("IdContoTp", "T2"), ("IdConto", "T8"), ("Progressivo", "S"), ("xcomIdTitolo", "T3"),
        ("xcomIdQualifica", "T3"), ("xcomDataNascita", "D"), ("xcomDataOnomastico", "D"), ("xcomIdStatoCivile", "S"),
        ("xcomIdTipologia", "T8"), ("xcomSkypId", "T50"), ("xcomFlMail", "S"), ("xcomFlFax", "S"),
        ("xcomFlTeleM", "S"), ("xcomFlSms", "S"), ("xcomDataMail", "D"), ("xcomDataFax", "D"), ("xcomDataTeleM", "D"),
        ("xcomDataSms", "D"), ("xcomFlPriorita", "S"), ("xcomIdOperatore", "S"), ("xcomDataCre", "D"),
        ("xcomIdOperatoreMod", "S"), ("xcomDataMod", "D")],
     ["IdContoTp", "IdConto", "Progressivo"], []),
    ("xcom_DatiAssCFP", "Associations of an account.", [
        ("KDettaglio", "I"), ("IdContoTp", "T2"), ("IdConto", "T8"), ("IdDestinazione", "S"),
        ("IdAssociazione", "I"), ("Descrizione", "T100"), ("Data", "D")],
     ["KDettaglio"], [("IX", ["IdContoTp", "IdConto", "IdDestinazione"])]),
    ("xcom_DatiInfoCFP", "Information data of an account.", [
        ("KDettaglio", "I"), ("IdContoTp", "T2"), ("IdConto", "T8"), ("IdDestinazione", "S"),
        ("IdInformazione", "I"), ("Descrizione", "T100"), ("Data", "D")],
     ["KDettaglio"], [("IX", ["IdContoTp", "IdConto", "IdDestinazione"])]),
    ("xcom_DatiConcCFP", "Competition data of an account.", [
        ("KDettaglio", "I"), ("IdContoTp", "T2"), ("IdConto", "T8"), ("IdDestinazione", "S"), ("IdFamiglia", "I"),
        ("IdConcorrente", "I"), ("IdProdotto", "T22"), ("Quantita", "R"), ("Valore", "R"), ("Descrizione", "T100"),
        ("Note", "M")],
     ["KDettaglio"], [("IX", ["IdContoTp", "IdConto", "IdDestinazione"])]),
    ("xcom_Lead", "Leads: prospects that are not yet provisional or definitive accounts (kind LE).", [
        ("IdContoTp", "T2"), ("IdConto", "T8"), ("RagioneSociale", "T50"), ("DatiAggiuntivi", "T50"),
        ("Indirizzo", "T50"), ("Indirizzo2", "T50"), ("IdCap", "T5"), ("Localita", "T50"), ("IdProvincia", "T2"),
        ("IdNazione", "T3"), ("IdIso", "T2"), ("PartitaIVA", "T12"), ("CodiceFiscale", "T16"), ("Telefono1", "T25"),
        ("Telefono2", "T25"), ("TelCellulare", "T25"), ("TelFax", "T25"), ("Telex", "T25"), ("EMail", "T50"),
        ("IndirizzoWEB", "T50"), ("Referente", "T50"), ("IdStato", "S"), ("DataObsoleto", "D"),
        ("IdContoAlterTp", "T2"), ("IdContoAlter", "T8"), ("IdAgente1", "T3"), ("IdAgente2", "T3"), ("IdZona", "T3"),
        ("IdAttivita", "T3"), ("IdGruppo", "T3"), ("IdLingua", "S"), ("IdPagamento", "T3"), ("IdDivisa", "T3"),
        ("Note01", "M"), ("DataCreazione", "D"), ("IdCliente", "T8"), ("DataDefStato", "D"), ("FlStatoTrf", "S"),
        ("kPostIN", "I"), ("kTrasferimento", "I"),
        # The rest of the customers' layout, so that a lead becomes an account by copying its row.
        ("Note02", "M"), ("NoteSpedizione", "M"), ("IdBanca", "I"), ("IdAgenzia", "I"), ("IdEsclusione", "T3"),
        ("IdZonaConsegna", "T3"), ("IdListino", "T3"), ("IdEsenzione", "T3"), ("IdSpedizione1", "T3"),
        ("IdSpedizione2", "T3"), ("IdPorto", "T3"), ("IdCausBolla", "T3"), ("IdCausFattura", "T3"),
        ("IdCausOrdine", "T3"), ("IdCausPacking", "T3"), ("IdCausOfferta", "T3"), ("IdTipoTrasporto", "S"),
        ("NumCopieFattura", "S"), ("NumCopieOrdine", "S"), ("NumCopiePacking", "S"), ("NumCopieOfferta", "S"),
        ("Sconto1", "R"), ("Sconto2", "R"), ("Sconto3", "R"), ("Sconto4", "R"), ("Sconto5", "R"),
        ("ScontoRigo1", "R"), ("ScontoRigo2", "R"), ("ScontoRigo3", "R"), ("ScontoRigo4", "R"), ("ScontoRigo5", "R"),
        ("IdMastro", "T8"), ("FlTipoConto", "S"), ("IdControPartitaTp", "T2"), ("IdContropartita", "T8"),
        ("IdContoCEEDare", "T8"), ("IdContoCEEAvere", "T8"), ("IdContoPresent", "T8"), ("CCFornitore", "T15"),
        ("IdContoRifTp", "T2"), ("IdContoRif", "T8"), ("PercSoggIRAP", "R"), ("PercIndIRPEG", "R"),
        ("FlContoIRAP", "S"), ("FlContoIRPEG", "S"), ("FlGesPartite", "S"), ("FlDataValuta", "S"),
        ("FlDestinazioni", "S"), ("FlPercepente", "S"), ("FlEntePubblico", "S"), ("FlRaggEffetti", "S"),
        ("FlScadVariabili", "S"), ("FlStPrezzoBolla", "S"), ("FlStProdotto", "S"), ("FlSpeseIncasso", "S"),
        ("FlSpeseBolli", "S"), ("FlSpeseBolliEse", "S"), ("FlRipartizione", "S"), ("FlRaggFattura", "S"),
        ("FlAttivaBlocco", "S"), ("DataLettIntento", "D"), ("NumLettIntento", "T20"), ("DataProtIntento", "D"),
        ("NumProtIntento", "I"), ("DataScadIntento", "D"), ("DataRevIntento", "D"), ("DataInizioIntento", "D")],
     ["IdContoTp", "IdConto"], [("IX", ["RagioneSociale"])]),
    ("xcom_ListaInvioT", "Send lists.", [
        ("IdLista", "T22"), ("DsLista", "T50"), ("DataCreazione", "D"), ("DataModifica", "D"), ("IdOperatore", "S"),
        ("kTrasferimento", "I"), ("FlUtilizzo", "S"), ("kPostIN", "I"), ("FlTipoLista", "S")], ["IdLista"], []),
    ("xcom_ListaInvioR", "Recipients of the send lists.", [
        ("KConta", "I"), ("IdLista", "T22"), ("IdContoTp", "T2"), ("IdConto", "T8"), ("IdDestinazione", "S"),
        ("Contatto", "S"), ("RagioneSociale", "T50"), ("EMail", "T100"), ("TelFax", "T25"), ("Referente", "T50")],
     ["KConta"], [("IX", ["IdLista"])]),
    ("xcom_StoricoInvio", "Runs of the mass activities.", [
        ("KInvioT", "I"), ("Data", "D"), ("FlTipoInvio", "S"), ("IdTipoAttivita", "T10"), ("Descrizione", "T60"),
        ("FlStato", "S"), ("mmOggetto", "M"), ("mmCorpo", "M"), ("IdTesto", "T8"), ("DocEsterno", "M"),
        ("Allegato", "M"), ("IdLista", "T22"), ("IdCollezione", "T6"), ("IdSettore", "T3"),
        ("ElencoNominativi", "M")], ["KInvioT"], []),
    ("ListaCopie", "Copy numbers of the label prints: each label row is joined with the numbers up to its copies.", [
        ("NumCopia", "I")], ["NumCopia"], []),
    ("xcom_SalvaSelezioni", "Saved selections of the selection wizards.", [
        ("Programma", "T22"), ("CodiceSel", "T22"), ("IdOperatore", "S"), ("DsSelezione", "T30"),
        ("Selezioni", "M")], ["Programma", "CodiceSel", "IdOperatore"], []),
    ("xcom_ImModelli", "Import models.", [
        ("IdModello", "T3"), ("DsModello", "T50"), ("FlTipoImport", "S"), ("Struttura", "M"), ("FlUtilizzo", "S"),
        ("FlStatoTrf", "S"), ("kPostIN", "I"), ("kTrasferimento", "I")], ["IdModello"], []),
    ("xcom_Appunti", "Personal notes of the CRM users.", [
        ("KConta", "I"), ("IdOperatore", "S"), ("Data", "D"), ("DsAppunto", "T60"), ("Note", "M"), ("FlStato", "S"),
        ("DataSca", "D"), ("FlPriorita", "S"), ("DataChi", "D")], ["KConta"], [("IX", ["IdOperatore"])]),
    ("xcom_Log", "Data received from outside devices.", [
        ("GUID", "T50"), ("Data", "D"), ("Ora", "T6"), ("IdDispositivo", "T22"), ("IdOperatore", "T50"),
        ("FlTIpoOperazione", "S"), ("Codice", "T22")], ["GUID"], [("IX", ["Data"])]),
]


def tipo_tsql(t):
    if t == "I":
        return "[int]"
    if t == "S":
        return "[smallint]"
    if t == "R":
        return "[float]"
    if t == "D":
        return "[datetime]"
    if t == "M":
        return "[nvarchar](max)"
    return f"[nvarchar]({t[1:]})"


def tipo_sqlite(t):
    if t == "I":
        return "INTEGER"
    if t == "S":
        return "SMALLINT"
    if t == "R":
        return "FLOAT"
    if t == "D":
        return "DATETIME"
    if t == "M":
        return "TEXT COLLATE NOCASE"
    return f"VARCHAR({t[1:]}) COLLATE NOCASE"


# Columns whose default is not the kind's: a new lead is always of kind LE.
PREDEFINITI = {("xcom_Lead", "IdContoTp"): "LE"}


def predefinito(t, tsql, tabella=None, colonna=None):
    if (tabella, colonna) in PREDEFINITI:
        v = PREDEFINITI[(tabella, colonna)]
        return f"N'{v}'" if tsql else f"'{v}'"
    if t in ("I", "S", "R"):
        return "0"
    if t == "D":
        return None
    return "N''" if tsql else "''"


INTESTAZIONE = ("-- The CRM's tables of the company database, written by scripts/genera_script_crm.py: do not edit.\n"
                "-- Flags, states and keys are integers; texts compare without regard to case.\n")


def scrivi_tsql(percorso):
    out = [INTESTAZIONE, "SET ANSI_NULLS ON", "GO", "SET QUOTED_IDENTIFIER ON", "GO", ""]
    for nome, commento, colonne, chiave, indici in TABELLE:
        out.append(f"-- {commento}")
        out.append(f"IF NOT EXISTS (SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = N'{nome}')")
        out.append(f"CREATE TABLE [dbo].[{nome}] (")
        righe = []
        for c, t in colonne:
            nullo = "NOT NULL" if c in chiave else "NULL"
            d = predefinito(t, True, nome, c)
            righe.append(f"\t[{c}] {tipo_tsql(t)} {nullo}" + (f" CONSTRAINT [DF_{nome}_{c}] DEFAULT ({d})" if d else ""))
        righe.append(f"\tCONSTRAINT [PK_{nome}] PRIMARY KEY CLUSTERED (" + ", ".join(f"[{c}]" for c in chiave) + ")")
        out.append(",\n".join(righe))
        out.append(")")
        out.append("GO")
        for tipo, campi in indici:
            nome_ix = f"{tipo}_{nome}_" + "_".join(campi)
            unico = "UNIQUE " if tipo == "UQ" else ""
            out.append(f"IF NOT EXISTS (SELECT * FROM sys.indexes WHERE name = N'{nome_ix}')")
            out.append(f"CREATE {unico}NONCLUSTERED INDEX [{nome_ix}] ON [dbo].[{nome}] (" +
                       ", ".join(f"[{c}]" for c in campi) + ")")
            out.append("GO")
        out.append("")
    with open(percorso, "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(out))


def scrivi_sqlite(percorso):
    out = [INTESTAZIONE.rstrip("\n")]
    for nome, commento, colonne, chiave, indici in TABELLE:
        out.append("")
        out.append(f"-- {commento}")
        out.append(f"CREATE TABLE IF NOT EXISTS {nome} (")
        righe = []
        for c, t in colonne:
            nullo = " NOT NULL" if c in chiave else ""
            d = predefinito(t, False, nome, c)
            righe.append(f"    {c} {tipo_sqlite(t)}{nullo}" + (f" DEFAULT {d}" if d else ""))
        righe.append("    PRIMARY KEY (" + ", ".join(chiave) + ")")
        out.append(",\n".join(righe))
        out.append(");")
        for tipo, campi in indici:
            nome_ix = f"{tipo}_{nome}_" + "_".join(campi)
            unico = "UNIQUE " if tipo == "UQ" else ""
            out.append(f"CREATE {unico}INDEX IF NOT EXISTS {nome_ix} ON {nome} (" + ", ".join(campi) + ");")
    out.append("")
    with open(percorso, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


# The account columns every kind shares, as the suite's account tables name them; the view adds the
# kind, the destination and the CRM data of xcom_DatiAggCFP.
COLONNE_CONTO = ["RagioneSociale", "DatiAggiuntivi", "Indirizzo", "IdCap", "Localita", "IdProvincia", "IdNazione",
                 "PartitaIVA", "CodiceFiscale", "Telefono1", "Telefono2", "TelCellulare", "TelFax", "Telex", "EMail",
                 "IndirizzoWEB", "Referente"]
# Columns of the seat that its destinations take over.
COLONNE_SEDE = ["IdStato", "DataObsoleto", "IdContoAlter", "IdAgente1", "IdAgente2", "IdZona"]
# Columns the selection wizards filter and order by: the first list a destination has of its own,
# the second it takes from its seat. A lead has no ledger, carriers or price list, and only
# provisional accounts and leads a date of definition.
COLONNE_SELEZIONE = ["Indirizzo2", "DataCreazione", "IdPagamento", "IdAttivita", "IdDivisa", "IdSpedizione1",
                     "IdSpedizione2", "IdListino"]
COLONNE_SELEZIONE_SEDE = ["IdIso", "IdMastro", "IdLingua", "IdGruppo", "DataDefStato"]
MANCANTI_CONTO = {"CL": ["DataDefStato"], "FO": ["DataDefStato"],
                  "LE": ["IdMastro", "IdSpedizione1", "IdSpedizione2", "IdListino"]}
TABELLE_CONTI = [("CL", "Clienti"), ("FO", "Fornitori"), ("CP", "ClientiProvv"), ("FP", "FornitoriProvv"),
                 ("LE", "xcom_Lead")]
INTERI_VISTA = ["IdDestinazione", "IdStato", "IdLingua"] + [c for c, t in next(x for x in TABELLE if x[0] == "xcom_DatiAggCFP")[2]
                                                if t == "S"]


def colonne_cfp():
    return [c for c, t in next(x for x in TABELLE if x[0] == "xcom_DatiAggCFP")[2]
            if c not in ("IdContoTp", "IdConto", "IdDestinazione")]


def vista_anagrafiche(tsql):
    lit = (lambda s: f"N'{s}'") if tsql else (lambda s: f"'{s}'")
    def manca(c):
        if c.startswith("Data"):
            return f"CAST(NULL AS DATETIME) AS {c}" if tsql else f"NULL AS {c}"
        return f"{lit('')} AS {c}"

    def colonna(tp, c, prefisso):
        return manca(c) if c in MANCANTI_CONTO.get(tp, []) else f"{prefisso}{c}"

    parti = []
    for tp, tabella in TABELLE_CONTI:
        cols = ", ".join(colonna(tp, c, "T.") for c in COLONNE_CONTO + COLONNE_SEDE + COLONNE_SELEZIONE +
                         COLONNE_SELEZIONE_SEDE)
        parti.append(f"  SELECT {lit(tp)} AS IdContoTp, T.IdConto, 0 AS IdDestinazione, {cols}\n  FROM {tabella} T")
    sedi = "\n    UNION ALL ".join(
        f"SELECT {lit(tp)} AS IdContoTp, IdConto, " +
        ", ".join(colonna(tp, c, "") for c in COLONNE_SEDE + COLONNE_SELEZIONE_SEDE) + f" FROM {tabella}"
        for tp, tabella in TABELLE_CONTI[:4])
    cols_d = ", ".join([f"D.{c}" for c in COLONNE_CONTO] + [f"S.{c}" for c in COLONNE_SEDE] +
                       [f"D.{c}" for c in COLONNE_SELEZIONE] + [f"S.{c}" for c in COLONNE_SELEZIONE_SEDE])
    parti.append("  SELECT D.IdContoTp, D.IdConto, D.IdDestinazione, " + cols_d + "\n  FROM Destinazioni D\n"
                 "  INNER JOIN (" + sedi + ") S\n    ON S.IdContoTp = D.IdContoTp AND S.IdConto = D.IdConto\n"
                 "  WHERE D.IdDestinazione > 0")
    esterne = []
    for c in (["IdContoTp", "IdConto", "IdDestinazione"] + COLONNE_CONTO + COLONNE_SEDE + COLONNE_SELEZIONE +
              COLONNE_SELEZIONE_SEDE):
        if c in INTERI_VISTA:
            esterne.append(f"ISNULL(A.{c}, 0) AS {c}" if tsql else f"CAST(IFNULL(A.{c}, 0) AS INTEGER) AS {c}")
        else:
            esterne.append(f"A.{c}")
    for c in colonne_cfp():
        if tsql:
            esterne.append(f"X.{c}")
        elif c in INTERI_VISTA:
            esterne.append(f"CAST(IFNULL(X.{c}, 0) AS INTEGER) AS {c}")
        else:
            esterne.append(f"X.{c}")
    testo = ("SELECT " + ",\n       ".join(esterne) + "\nFROM (\n" + "\n  UNION ALL\n".join(parti) + "\n) A\n"
             "LEFT JOIN xcom_DatiAggCFP X\n  ON X.IdContoTp = A.IdContoTp AND X.IdConto = A.IdConto AND "
             "X.IdDestinazione = A.IdDestinazione")
    return testo


def viste(tsql):
    lit = (lambda s: f"N'{s}'") if tsql else (lambda s: f"'{s}'")
    intero = (lambda e, n: f"{e} AS {n}") if tsql else (lambda e, n: f"CAST({e} AS INTEGER) AS {n}")
    vuoto = lit("")
    return [
        ("vXCOM_Anagrafiche", "Every account of the five kinds, its destinations as rows of their own, with its CRM data.",
         vista_anagrafiche(tsql)),
        ("vXCOM_UteRis", "CRM users (FlTipo 0) and resources (FlTipo 1): a user and a resource may share a code.",
         f"SELECT {intero('IdOperatore', 'IdOperatore')}, DsOperatore, {intero('0', 'FlTipo')} FROM xcom_Utenti\n"
         f"UNION ALL\nSELECT {intero('IdOperatore', 'IdOperatore')}, DsRisorsa AS DsOperatore, "
         f"{intero('1', 'FlTipo')} FROM xcom_Risorse"),
        ("vXCOM_Telefoni", "The telephones of accounts (Progressivo 0) and of their contact persons.",
         "SELECT A.IdContoTp, A.IdConto, A.IdDestinazione, " + intero("0", "Progressivo") + ", A.RagioneSociale, "
         "A.Referente, A.Telefono1, A.Telefono2, A.TelCellulare, A.EMail, A.xcomEMail AS xcomEmail\n"
         "FROM vXCOM_Anagrafiche A\n"
         f"WHERE A.Telefono1 <> {vuoto} OR A.Telefono2 <> {vuoto} OR A.TelCellulare <> {vuoto}\n"
         "UNION ALL\n"
         "SELECT C.IdContoTp, C.IdConto, " + intero("0", "IdDestinazione") + ", " + intero("C.Progressivo", "Progressivo") +
         ", C.RagioneSociale, C.Referente, C.Telefono1, C.Telefono2, C.TelCellulare, C.EMail, "
         f"{vuoto} AS xcomEmail\nFROM Contatti C\n"
         f"WHERE C.Telefono1 <> {vuoto} OR C.Telefono2 <> {vuoto} OR C.TelCellulare <> {vuoto}"),
        ("vXCOM_AssGruAGe", "The agents of the agent groups with their descriptions.",
         "SELECT A.IdGruppo, A.IdAgente, G.DsGruppo, AG.DsAgente\nFROM xcom_AssGruAge A\n"
         "LEFT JOIN xcom_GruppiAgenti G ON G.IdGruppo = A.IdGruppo\nLEFT JOIN Agenti AG ON AG.IdAgente = A.IdAgente"),
    ]


INTESTAZIONE_OGGETTI = ("-- The CRM's views of the company database, written by scripts/genera_script_crm.py: do not edit.\n"
                        "-- The accounts are read from the suite's tables Clienti, Fornitori, ClientiProvv,\n"
                        "-- FornitoriProvv, Destinazioni and Contatti.\n")


# Stored procedures of SQL Server; on SQLite the program registers functions of the same names.
PROCEDURE = [
    ("spXcomLeggeConfigUtente", "One key of a CRM user's parameters (lines Name=Value, the first of that name).",
     """CREATE PROCEDURE [dbo].[spXcomLeggeConfigUtente]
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
END"""),
]


def scrivi_oggetti_tsql(percorso):
    out = [INTESTAZIONE_OGGETTI, "SET ANSI_NULLS ON", "GO", "SET QUOTED_IDENTIFIER ON", "GO", ""]
    for nome, commento, testo in viste(True):
        out += [f"-- {commento}", f"IF OBJECT_ID(N'[dbo].[{nome}]', N'V') IS NOT NULL DROP VIEW [dbo].[{nome}]", "GO",
                f"CREATE VIEW [dbo].[{nome}] AS", testo, "GO", ""]
    for nome, commento, testo in PROCEDURE:
        out += [f"-- {commento}", f"IF OBJECT_ID(N'[dbo].[{nome}]', N'P') IS NOT NULL DROP PROCEDURE [dbo].[{nome}]",
                "GO", testo, "GO", ""]
    with open(percorso, "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(out))


def scrivi_oggetti_sqlite(percorso):
    out = [INTESTAZIONE_OGGETTI.rstrip("\n")]
    for nome, commento, testo in viste(False):
        out += ["", f"-- {commento}", f"DROP VIEW IF EXISTS {nome};", f"CREATE VIEW {nome} AS", testo + ";"]
    out.append("")
    with open(percorso, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


# Counter columns ("+++": the next number of the table's counter when a row is made).
CONTATORI = {"xcom_Movimenti": "KMovimenti", "xcom_MovimentiTrattative": "KTrattative",
             "xcom_MovimentiAll": "KAllegato", "xcom_DatiAssCFP": "KDettaglio", "xcom_DatiInfoCFP": "KDettaglio",
             "xcom_DatiConcCFP": "KDettaglio", "xcom_ListaInvioR": "KConta", "xcom_Appunti": "KConta",
             "xcom_StoricoInvio": "KInvioT", "xcom_Pratiche": "KPratica"}
ETICHETTE = {
    ("xcom_Movimenti", "KMovimenti"): "contatore", ("xcom_Movimenti", "Numero"): "Numero Attività",
    ("xcom_Movimenti", "Data"): "Data Attività", ("xcom_Movimenti", "DataInizio"): "Data Inizio",
    ("xcom_Movimenti", "OraIni"): "Ora Inizio", ("xcom_Movimenti", "OraFin"): "Ora Fine",
    ("xcom_Movimenti", "DataFine"): "Data Prev.Fine", ("xcom_Movimenti", "IdTipoAttivita"): "Tipo attività",
    ("xcom_Movimenti", "IdContoTp"): "Tipo Conto", ("xcom_Movimenti", "IdConto"): "Codice",
    ("xcom_Movimenti", "Descrizione"): "Descrizione attivita", ("xcom_Movimenti", "Note"): "Note attivita",
    ("xcom_Movimenti", "FlPriorita"): "Livello Priorità", ("xcom_Movimenti", "FlStato"): "Stato",
    ("xcom_Movimenti", "IdOperatore"): "Codice operatore ini", ("xcom_Progressivi", "TipoNumero"): "Tipo Numerazione",
    ("xcom_Progressivi", "Anno"): "anno", ("xcom_Progressivi", "Numero"): "Numero Attività",
    ("xcom_TipoAttivita", "FlAgenda"): "Abilita su agenda",
    ("xcom_DocumentiKp7", "FlTipoDocumento"): "Tipo documento:",
    ("xcom_DocumentiKp7", "IdCausale"): "Causale Documento:",
    ("xcom_DocumentiKp7", "IdTipoAttivita"): "Tipo attività:", ("xcom_DocumentiKp7", "FlUtilizzo"): "Obsoleto",
    ("xcom_TestiInvio", "IdTesto"): "Codice", ("xcom_TestiInvio", "DsTesto"): "Descrizione",
    ("xcom_TestiInvio", "Oggetto"): "Oggetto:", ("xcom_TestiInvio", "Corpo"): "Corpo:",
    ("xcom_TestiInvio", "DocEsterno"): "Nome file documento esterno", ("xcom_TestiInvio", "FlUtilizzo"): "Obsoleto",
    ("xcom_TestiInvio", "kPostIN"): "Numero PostIN",
}
ELENCHI = {
    "IdContoTp": "CL=Cliente|FO=Fornitore|CP=Cl.Provv.|FP=For.Provv.|LE=Lead",
    ("xcom_ListaInvioR", "IdContoTp"): "CL=Cliente|FO=Fornitore|CP=Cl.Provv.|FP=For.Provv.|LE=Lead|ZZ=Indirizzo libero",
    ("xcom_ListaInvioT", "FlTipoLista"): "0=Anagrafiche|1=Lead",
    ("xcom_ImModelli", "FlTipoImport"): "0=|1=Lead|2=Clienti Provvisori|50=Ritorni Invii (MailUp)",
    ("xcom_TabCodifiche", "FlPosizione"): "0=Tutte le codifiche|1=Codifica 1|2=Codifica 2|3=Codifica 3|4=Codifica 4|"
                                          "5=Codifica 5",
    ("xcom_StoricoInvio", "FlTipoInvio"): "0=Nessuno|1=Solo attività|2=Attività ed email|3=Solo email|"
                                          "4=Export csv e attività|5=Export excel e attività",
    ("xcom_StoricoInvio", "FlStato"): "0=Da eseguire|1=Chiusa|2=In corso|3=Annullata",
    ("xcom_Movimenti", "FlStato"): "0=Da eseguire|1=Chiusa|2=In corso|3=Annullata",
    ("xcom_Movimenti", "FlPriorita"): "0=Normale|1=Bassa|2=Media|3=Alta|4=Urgente",
    ("xcom_Appunti", "FlStato"): "0=Aperto|1=Chiuso",
    ("xcom_Appunti", "FlPriorita"): "0=Normale|1=Bassa|2=Media|3=Alta|4=Urgente",
    "FlTipoDestChiusura": "0=Nessuna email|1=Utente inseritore|2=Utenti assegnati|3=Gruppo utenti|4=Con conferma messaggio",
    "FlTipoDestAttSucc": "0=Utente inseritore|1=Utenti e risorse del movimento|2=Utenti e risorse scelti",
    ("xcom_Progressivi", "TipoNumero"): "0=Movimenti attività|1=Allegati|3=Pratiche",
    ("xcom_MovimentiDoc", "FlTipoDocumento"): "0=DDT clienti|1=Fatture clienti|2=Ordini clienti|3=Packing list|"
                                              "4=Offerte clienti|10=DDT fornitori|11=Fatture fornitori|"
                                              "12=Ordini fornitori|14=Offerte fornitori|15=Richieste di acquisto",
    ("xcom_DocumentiKp7", "FlTipoDocumento"): "0=DDT clienti|1=Fatture clienti|2=Ordini clienti|4=Offerte clienti|"
                                              "10=DDT fornitori|11=Fatture fornitori|12=Ordini fornitori|"
                                              "14=Offerte fornitori",
    ("xcom_Pratiche", "FlStatoPra"): "0=Aperta|1=Chiusa|2=Sospesa|3=Annullata",
    ("xcom_TipoAttivita", "FlAttivita"): "0=In entrata|1=In uscita|2=Interna",
    ("xcom_Esiti", "FlStato"): "0=Da eseguire|1=Chiusa|2=In corso|3=Annullata",
    ("xcom_TipoEsitiTrattative", "FlStato"): "0=In corso|1=Positivo|2=Negativo",
    ("xcom_TipoAttivita", "FlStato"): "0=Da eseguire|1=Chiusa|2=In corso|3=Annullata",
    ("xcom_TipoAttivita", "FlExportApp"): "0=Non esportare|1=Esporta|2=Esporta in sola lettura",
    ("xcom_DatiAggCFP", "xcomFlMail"): "0=Attivo|1=Disattivato",
    ("xcom_DatiAggCFP", "xcomFlFax"): "0=Attivo|1=Disattivato",
    ("xcom_DatiAggCFP", "xcomFlTeleM"): "0=Attivo|1=Disattivato",
    ("xcom_DatiAggCFP", "xcomFlSms"): "0=Attivo|1=Disattivato",
    ("xcom_DatiAggCont", "xcomFlMail"): "0=Attivo|1=Disattivato",
    ("xcom_DatiAggCont", "xcomFlFax"): "0=Attivo|1=Disattivato",
    ("xcom_DatiAggCont", "xcomFlTeleM"): "0=Attivo|1=Disattivato",
    ("xcom_DatiAggCont", "xcomFlSms"): "0=Attivo|1=Disattivato",
}
# Code fields searched through a descriptor of the dictionary (<name>.ric).
RICERCHE = {
    ("xcom_TipoAttivita", "IdTipoAttivita"): "xcom_TipoAttivita",
    ("xcom_TipoAttivita", "IdTipoAttivitaSucc"): "xcom_TipoAttivita",
    ("xcom_TipoValutazione", "IdValutazione"): "xcom_TipoValutazione",
    # The codes the activity editor searches.
    ("xcom_Movimenti", "IdConto"): "vXCOM_Anagrafiche",
    ("xcom_Movimenti", "IdDestinazione"): "xcom_Destinazioni",
    ("xcom_Movimenti", "IdContatto"): "xcom_Contatti",
    ("xcom_Movimenti", "IdTipoAttivita"): "xcom_TipoAttivita",
    ("xcom_Movimenti", "IdTipoAttivitaSucc"): "xcom_TipoAttivita",
    ("xcom_Movimenti", "IdTipologiaAtt"): "xcom_TipologiaAtt",
    ("xcom_Movimenti", "IdGruppo"): "xcom_GruppiUtenti",
    ("xcom_Movimenti", "IdTipoEsito"): "xcom_Esiti",
    ("xcom_Movimenti", "IdOperatore"): "xcom_Utenti",
    ("xcom_Movimenti", "AnnoPra"): "xcom_Pratiche",
    ("xcom_Movimenti", "NumeroPra"): "xcom_Pratiche",
    ("xcom_Movimenti", "IdObiettivo"): "xcom_Obiettivi",
    ("xcom_Movimenti", "IdReparto"): "xcom_Reparti",
    ("xcom_Movimenti", "IdAgente1"): "Agenti",
    ("xcom_Movimenti", "IdAgente2"): "Agenti",
}
TIPO_DIZIONARIO = {"S": 1, "I": 2, "R": 5, "D": 6, "M": 7}


def scrivi_descrittori(cartella):
    for nome, commento, colonne, chiave, indici in TABELLE:
        righe = ["_VERSIONE_=1", f"# {commento}"]
        elenchi = []
        for c, t in colonne:
            tipo = TIPO_DIZIONARIO.get(t, 0)
            lunghezza = t[1:] if tipo == 0 else "0"
            decimali = "2" if t == "R" else "0"
            contatore = CONTATORI.get(nome) == c
            modificabile = "0" if contatore else "1"
            richiesto = "1" if c in chiave else "0"
            predef = "+++" if contatore else PREDEFINITI.get((nome, c), "")
            etichetta = ETICHETTE.get((nome, c), c)
            ricerca = RICERCHE.get((nome, c), "")
            tipo_ricerca = "1" if ricerca else "0"
            righe.append(f"{c}={tipo}|{lunghezza}|{decimali}|1|{modificabile}|{richiesto}|||0|0|0|{tipo_ricerca}|0||{predef}||"
                         f"{ricerca}|{etichetta}")
            elenco = ELENCHI.get((nome, c)) or ELENCHI.get(c)
            if elenco:
                elenchi.append(f"{c}.ElencoValori={elenco}")
        righe.append("")
        righe += elenchi
        righe.append("KEY.1=U;" + ";".join(chiave))
        n = 2
        for tipo, campi in indici:
            righe.append(f"KEY.{n}={'U' if tipo == 'UQ' else 'N'};" + ";".join(campi))
            n += 1
        with open(os.path.join(cartella, nome + ".deft"), "w", encoding="utf-8-sig") as f:
            f.write("\n".join(righe) + "\n")


if __name__ == "__main__":
    radice = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "crm", "DittaScript")
    os.makedirs(os.path.join(radice, "SQLite"), exist_ok=True)
    scrivi_tsql(os.path.join(radice, "00_LIRRA_Tabelle.sql"))
    scrivi_sqlite(os.path.join(radice, "SQLite", "00_LIRRA_Tabelle.sql"))
    scrivi_oggetti_tsql(os.path.join(radice, "00_LIRRA_Oggetti.sql"))
    scrivi_oggetti_sqlite(os.path.join(radice, "SQLite", "00_LIRRA_Oggetti.sql"))
    scrivi_descrittori(os.path.join(radice, "..", "..", "dictionary"))
