#!/usr/bin/env python3
"""Writes the demo company's CRM data: resources/demo/crm.sql, loaded after the accounts
(clienti.sql) and the CRM's own tables.

It holds the CRM configuration of module WLRA (numbers 01, 02, 03 and 05), the code tables
(activity types with their durations and follow-ups, outcomes with their days, user and agent
groups, resources, account classifications), the CRM users (the two login users, the second an
agent, and four colleagues), the leads and their contact persons, the CRM data of the accounts
(some blocked, some in state 10: codes of every position, refused channels, privacy, Skype ids,
associations, information and competitors), the contact persons' CRM data, about 20,000 activity
movements over the last three years up to next month (chains of follow-ups, users and resources
assigned, this week's appointments of the login users), cases over some chains, a few hundred
attachments (their files are written by the demo's making, named as the rows say), the fixed texts,
the login users' notes, a send list, the document reference formats, the protocol rows and the
counters past every number used.

The accounts are those of genera_demo_clienti.py, drawn again from its fixed seeds; this script
draws from seeds of its own. Dates are written as days from the day the demo is made (negative in
the past) and turned into dates at the end of the script; this week's appointments as days from
its Monday. Folders of the configuration name the demo folder through the mark %CARTELLA_DEMO%,
which the demo's creation replaces with its own folder.
Run it again after a change, or after one of genera_demo_clienti.py, and raise the demo version
(shell/demo.h) in the same commit.
"""
import os
import random

import genera_demo_clienti as conti

SEED = 20261215
MOVIMENTI = 20000
GIORNI_PASSATI = 3 * 365
GIORNI_FUTURI = 31
RIGHE_PER_INSERT = 400
SETTIMANA = 100000  # a start day from this on counts from this week's Monday
SETTIMANA_UTENTI = (1, 2, 3)  # the users with appointments every day of this week
PROSSIMA = SETTIMANA + 7  # next week's Monday
CARTELLA = "%CARTELLA_DEMO%"

# --------------------------------------------------------------------------------------------
# Configuration of module WLRA

CONFIG = {
    "01": [
        ("FlTipoArchiviazione", "0"), ("PathDocumenti", CARTELLA + "Documenti/"), ("DurataMinima", "0,15"),
        ("IdTipoAttivita", "APP"), ("NomeModello", ""), ("PrgAggiornamento", ""), ("IdTesto", "AVVISO"),
        ("AnniFlusso", "2"), ("FlEmailInterna", "0"), ("FlEmailCliente", "0"),
        ("Etiche1", "Settore:"), ("Etiche2", "Canale:"), ("Etiche3", "Area:"), ("Etiche4", "Fiera:"),
        ("Etiche5", "Interesse:"), ("EticheFl1", "Newsletter:"), ("EticheFl2", "Cliente strategico:"),
        ("EticheFl3", "Visita annuale:"), ("EticheFl4", "Referenze:"), ("EticheFl5", "Catalogo inviato:"),
        ("FlAnniToDo", "1"), ("FlAnniStoric", "3"), ("FlGesModCCI", "0"), ("TipoDocumentoC", "1"),
        ("TipoDocumentoF", "11"), ("PathExpLista", CARTELLA + "Esportazioni/"), ("HostSMTP", ""),
        ("PortaSMTP", "25"), ("UserIdSMTP", ""), ("PasswordSMTP", ""), ("IndirizzoEmail", ""),
        ("IndirizzoEmailCCN", ""), ("UserDescrSMTP", "Lirra Dimostrativa"), ("FlConfermaLettura", "0"),
        ("FlAllegatiPratiche", "1"), ("StEtichetteCF", "0"), ("NumBandeCF", "3"), ("AltezzaEtichetteCF", "36"),
        ("FlMarginiEtichetteCF", "1"), ("MargineSxEtichetteCF", "5"), ("MargineSuEtichetteCF", "10"),
        ("FlOfferte", "0"), ("FlTRattative", "0"), ("FlDocumentiKP7", "0"), ("FlDatiConcorrenza", "0"),
        ("FlDatiInformazioni", "0"), ("FlModuloWeb", "0"),
    ],
    "02": [("FlPropAttSucc", "1"), ("FlDataOraSucc", "0"), ("FlNoteAttSucc", "1"), ("FlZoomCFD", "0"),
           ("FlAbilitaDD", "1")],
    # 1: a movement of another user may be changed only by its users, a manager or an administrator,
    # and the columns set to 1 are read-only to the others.
    "03": [("FlModifica", "1"), ("IdTipoAttivita", "1"), ("IdContoTp", "1"), ("IdConto", "1"),
           ("IdDestinazione", "1"), ("DataInizio", "0"), ("OraIni", "0"), ("DataFine", "0"), ("OraFin", "0"),
           ("Descrizione", "1"), ("Note", "0"), ("FlPriorita", "1"), ("IdAgente1", "1"), ("IdAgente2", "1"),
           ("Importo", "1"), ("PercFatt", "1"), ("DataPrev", "0"), ("IdObiettivo", "1"), ("IdReparto", "1")],
    # The file store's index, attached to the company file under this name for the CRM's reads.
    "04": [("NomeDbFS", "FileStore")],
    "05": [("ActiveStart", "8"), ("ActiveEnd", "19"), ("DisplayUnit", "30"), ("GiorniPrima", "7"),
           ("GiorniDopo", "30")],
}

# --------------------------------------------------------------------------------------------
# Code tables

TIPOLOGIE = [(1, "Commerciale"), (2, "Assistenza"), (3, "Amministrativa"), (4, "Marketing")]
GRUPPI_ATTIVITA = [("COMM", "Attività commerciali"), ("ASS", "Assistenza tecnica"), ("AMM", "Amministrazione"),
                   ("MKT", "Marketing ed eventi")]
# Code, description, group, agenda, to-do, initial state, follow-up, text, duration hh.mm, case,
# category, obsolete.
TIPI = [
    ("TEL", "Telefonata", "COMM", 0, 1, 0, "RICH", "", 0.15, 0, 1, 0),
    ("TELIN", "Telefonata ricevuta", "COMM", 0, 0, 0, "", "", 0.10, 0, 1, 0),
    ("EMAIL", "E-mail", "COMM", 0, 1, 0, "TEL", "", 0.10, 0, 1, 0),
    ("APP", "Appuntamento in sede", "COMM", 1, 1, 0, "TEL", "AVVISO", 1.00, 0, 1, 0),
    ("VIS", "Visita presso il cliente", "COMM", 1, 1, 0, "OFF", "AVVISO", 2.00, 0, 1, 0),
    ("DEMO", "Dimostrazione prodotto", "COMM", 1, 1, 0, "OFF", "AVVISO", 1.30, 0, 1, 0),
    ("OFF", "Invio offerta", "COMM", 0, 1, 0, "RICH", "", 0.30, 0, 1, 0),
    ("RICH", "Richiamo offerta", "COMM", 0, 1, 0, "APP", "", 0.15, 0, 1, 0),
    ("ASS", "Intervento di assistenza", "ASS", 1, 1, 0, "VERASS", "AVVISO", 2.00, 1, 2, 0),
    ("VERASS", "Verifica soddisfazione", "ASS", 0, 1, 0, "", "", 0.15, 0, 2, 0),
    ("RECL", "Reclamo", "ASS", 0, 1, 0, "ASS", "AVVISO", 0.30, 1, 2, 0),
    ("SOLL", "Sollecito pagamento", "AMM", 0, 1, 0, "SOLL", "", 0.15, 0, 3, 0),
    ("RIUN", "Riunione interna", "AMM", 1, 0, 0, "", "", 1.00, 0, 3, 0),
    ("FIERA", "Contatto in fiera", "MKT", 0, 1, 1, "TEL", "", 0.30, 0, 4, 0),
    ("NEWS", "Invio newsletter", "MKT", 0, 0, 1, "", "", 0.05, 0, 4, 1),
    ("TM", "Chiamata di telemarketing", "MKT", 0, 1, 0, "TEL", "", 0.10, 0, 4, 0),
]
TIPO = {t[0]: t for t in TIPI}
AGENDA = {t[0] for t in TIPI if t[3]}
DURATA = {t[0]: t[8] for t in TIPI}

# Code, description, days to the follow-up, follow-up type, state given, closing text, closing
# e-mail recipients, follow-up recipients, obsolete.
ESITI = [
    ("POS", "Esito positivo", 0, "", 1, "", 0, 0, 0),
    ("INT", "Interessato: richiamare", 7, "TEL", 1, "", 0, 1, 0),
    ("OFFR", "Richiesta un'offerta", 2, "OFF", 1, "", 0, 1, 0),
    ("APPF", "Fissato un appuntamento", 5, "APP", 1, "CHIUSURA", 1, 1, 0),
    ("VISF", "Fissata una visita", 10, "VIS", 1, "CHIUSURA", 1, 2, 0),
    ("NONINT", "Non interessato", 0, "", 1, "", 0, 0, 0),
    ("NONRISP", "Non risponde", 2, "TEL", 1, "", 0, 0, 0),
    ("RINV", "Rinviato dal cliente", 21, "TEL", 1, "", 0, 1, 0),
    ("ORD", "Ordine acquisito", 30, "VERASS", 1, "CHIUSURA", 2, 1, 0),
    ("PERSO", "Trattativa persa", 0, "", 1, "", 0, 0, 0),
    ("RISOLTO", "Problema risolto", 10, "VERASS", 1, "", 0, 1, 0),
    ("NONRIS", "Problema non risolto: nuovo intervento", 3, "ASS", 1, "CHIUSURA", 1, 1, 0),
    ("PAGATO", "Pagamento ricevuto", 0, "", 1, "", 0, 0, 0),
    ("PROMPAG", "Promessa di pagamento", 10, "SOLL", 1, "", 0, 0, 0),
    ("ANN", "Annullata", 0, "", 3, "", 0, 0, 0),
    ("FATTO", "Svolta", 0, "", 1, "", 0, 0, 0),
]
ESITO = {e[0]: e for e in ESITI}
# Outcomes of each type, weighted.
ESITI_TIPO = {
    "TEL": [("INT", 25), ("OFFR", 15), ("APPF", 15), ("NONRISP", 15), ("NONINT", 10), ("POS", 15), ("ANN", 5)],
    "TELIN": [("POS", 40), ("OFFR", 25), ("APPF", 15), ("INT", 20)],
    "EMAIL": [("POS", 40), ("INT", 30), ("NONRISP", 20), ("NONINT", 10)],
    "APP": [("OFFR", 35), ("POS", 25), ("VISF", 15), ("INT", 15), ("ANN", 10)],
    "VIS": [("OFFR", 45), ("ORD", 15), ("INT", 20), ("POS", 15), ("ANN", 5)],
    "DEMO": [("OFFR", 50), ("ORD", 15), ("INT", 20), ("PERSO", 15)],
    "OFF": [("POS", 85), ("ANN", 15)],
    "RICH": [("ORD", 30), ("INT", 20), ("APPF", 15), ("PERSO", 20), ("RINV", 15)],
    "ASS": [("RISOLTO", 75), ("NONRIS", 20), ("ANN", 5)],
    "VERASS": [("POS", 80), ("NONRIS", 10), ("OFFR", 10)],
    "RECL": [("RISOLTO", 40), ("VISF", 30), ("POS", 30)],
    "SOLL": [("PAGATO", 55), ("PROMPAG", 35), ("NONRISP", 10)],
    "RIUN": [("FATTO", 90), ("ANN", 10)],
    "FIERA": [("INT", 50), ("OFFR", 20), ("NONINT", 30)],
    "NEWS": [("FATTO", 100)],
}
# After closing with an outcome that proposes no follow-up, the type's own one follows this often.
SEGUITO_TIPO = {"OFF": 0.8}

PRIORITA = [("0", "Normale"), ("1", "Alta"), ("2", "Urgente")]
# Send texts: the placeholders are the columns of Lirra/CampiCorpoEmail.cfg (resources/demo/email);
# the offer's body is the HTML template of the demo's customisation folder.
TESTI = [("AVVISO", "Avviso di nuova attività", "Nuova attività [DSTIPOATTIVITA]: [DESCRIZIONE]",
          "Per [DSOPERATORE]:\r\nè stata assegnata l'attività n. [NUMERO]/[ANNO] ([DSTIPOATTIVITA]) del [DATAINIZIO].\r\n"
          "Cliente: [RAGIONESOCIALE], [LOCALITA] - tel. [TELEFONO1]\r\nNote: [NOTE]", ""),
         ("CHIUSURA", "Avviso di chiusura", "Attività chiusa: [DESCRIZIONE]",
          "L'attività n. [NUMERO]/[ANNO] per [RAGIONESOCIALE] è stata chiusa.\r\n"
          "Consultare le note di chiusura per il seguito.", ""),
         ("OFFERTA", "Offerta ai clienti (modello HTML)", "La nostra offerta per [RAGIONESOCIALE]", "",
          CARTELLA + "Custom/Lirra/modelli_email/offerta.html"),
         ("RINGR", "Ringraziamento dopo la visita", "Grazie per averci ricevuto",
          "Gentile [RAGIONESOCIALE],\r\nla ringraziamo per il tempo dedicato alla visita del [DATAINIZIO].\r\n"
          "Restiamo a disposizione.", "")]
STATI_ANAGRAFICA = [(0, "Attivo"), (1, "Potenziale"), (2, "In trattativa"), (3, "Dormiente"),
                    (10, "Cessato o non interessato")]
TIPOLOGIE_ANAGRAFICA = [("RIV", "Rivenditore"), ("INST", "Installatore"), ("IND", "Industria"),
                        ("PA", "Pubblica amministrazione"), ("PRIV", "Privato"), ("PROG", "Studio di progettazione")]
VALUTAZIONI = [("A", "Cliente di fascia A"), ("B", "Cliente di fascia B"), ("C", "Cliente di fascia C")]
FONTI = [("WEB", "Sito internet"), ("FIERA", "Fiera di settore"), ("PASS", "Passaparola"),
         ("AGENTE", "Segnalazione dell'agente"), ("CAMP", "Campagna pubblicitaria")]
# The selection wizards' filters saved by users 1 and 2 (program key, code, user, description, lines).
SELEZIONI_SALVATE = [
    ("wlra0022d-0", "CLTORINO", 1, "Clienti di Torino", "FlClienti=1\r\nLocalita=Torino"),
    ("wlra0022d-1", "ETICHETTE", 1, "Etichette clienti su due bande", "FlClienti=1\r\nFlFormato=1\r\nNumBande=2"),
    ("wlra0022d-0", "CLTORINO", 2, "Torino, anche provvisori", "FlClienti=1\r\nFlClientiProv=1\r\nLocalita=Torino"),
    ("wlra0030d-0", "LEADMAIL", 2, "Lead che accettano e-mail", "xcomFlMail=0"),
]
PERIODICITA = [("SETT", "Settimanale", 7), ("QUIND", "Quindicinale", 15), ("MENS", "Mensile", 30),
               ("TRIM", "Trimestrale", 90), ("SEM", "Semestrale", 180)]
FATTURATI = [(1, "Fino a 500.000 euro"), (2, "Da 500.000 a 2 milioni"), (3, "Da 2 a 10 milioni"),
             (4, "Oltre 10 milioni")]
DIPENDENTI = [(1, "Fino a 9"), (2, "Da 10 a 49"), (3, "Da 50 a 249"), (4, "250 e oltre")]
CODIFICHE = [("EDIL", "Edilizia", 1), ("MECC", "Meccanica", 1), ("ALIM", "Alimentare", 1), ("SERV", "Servizi", 1),
             ("DIR", "Vendita diretta", 2), ("RIV", "Tramite rivenditori", 2), ("WEB", "Commercio elettronico", 2),
             ("NORD", "Nord", 3), ("CENTRO", "Centro", 3), ("SUD", "Sud e isole", 3),
             ("MADE", "MADE Expo", 4), ("EIMA", "EIMA International", 4),
             ("NUOVI", "Nuovi prodotti", 5), ("ASSIST", "Contratti di assistenza", 5),
             ("GEN", "Generico", 0), ("RIF", "Cliente di riferimento", 0), ("EXPORT", "Esportatore", 0)]


def codifiche(posizione):
    """The codes a labelled code may take: its own position's and those of any position (0)."""
    return [c[0] for c in CODIFICHE if c[2] in (posizione, 0)]


REPARTI = [("COMM", "Ufficio commerciale"), ("TECN", "Ufficio tecnico"), ("AMM", "Amministrazione")]
OBIETTIVI = [(1, "Acquisizione nuovi clienti"), (2, "Fidelizzazione dei clienti attivi"),
             (3, "Recupero dei crediti"), (4, "Lancio della nuova linea di prodotti")]
CATEGORIE_ALLEGATI = [("OFF", "Offerte"), ("CONTR", "Contratti"), ("FOTO", "Fotografie"), ("DOC", "Documentazione")]
SOTTOCATEGORIE_ALLEGATI = [("OFFCOM", "Offerte commerciali", "OFF"), ("OFFASS", "Offerte di assistenza", "OFF"),
                           ("RAPP", "Rapporti di intervento", "DOC"), ("SCHEDE", "Schede tecniche", "DOC"),
                           ("VERB", "Verbali di riunione", "DOC"), ("CANT", "Foto di cantiere", "FOTO")]
# The attachments of the movements: by type, the kind of file, its title, category and subcategory.
ALLEGATI_TIPO = {
    "OFF": [("pdf", "Offerta", "OFF", "OFFCOM"), ("txt", "Condizioni di fornitura", "CONTR", "")],
    "VIS": [("txt", "Rilievo della visita", "DOC", ""), ("pdf", "Foto del sopralluogo", "FOTO", "CANT")],
    "DEMO": [("pdf", "Scheda tecnica del prodotto", "DOC", "SCHEDE")],
    "ASS": [("pdf", "Rapporto di intervento", "DOC", "RAPP"), ("pdf", "Offerta di assistenza", "OFF", "OFFASS")],
    "RECL": [("txt", "Segnalazione del cliente", "DOC", "")],
    "RIUN": [("txt", "Verbale della riunione", "DOC", "VERB")],
    "APP": [("pdf", "Presentazione aziendale", "DOC", "SCHEDE")],
}
ALLEGATI = 320

# Code tables and rows of the accounts' associations, information and competition data.
ASSOCIAZIONI = [(1, "Confindustria"), (2, "Confartigianato"), (3, "CNA"), (4, "Confcommercio"), (5, "ANCE"),
                (6, "Consorzio export")]
INFORMAZIONI = [(1, "Referenze bancarie"), (2, "Certificazione di qualità"), (3, "Fornitore attuale"),
                (4, "Parco macchine"), (5, "Progetti in corso")]
TESTI_INFORMAZIONI = {
    1: ["Banca locale, rapporti regolari", "Due banche di riferimento, nessun insoluto", "Referenze da verificare"],
    2: ["ISO 9001 rinnovata quest'anno", "ISO 9001 e ISO 14001", "Certificazione in corso"],
    3: ["Serve da un concorrente diretto", "Acquista da più fornitori", "Contratto annuale in scadenza"],
    4: ["Impianti recenti, meno di cinque anni", "Impianti da rinnovare", "Parco misto, in parte a noleggio"],
    5: ["Ampliamento del capannone", "Nuova sede in costruzione", "Rinnovo degli impianti termici"],
}
FAMIGLIE = [(1, "Caldaie"), (2, "Climatizzatori"), (3, "Pompe di calore"), (4, "Ricambi e accessori")]
CONCORRENTI = [(1, "Termotecnica Padana"), (2, "Climasud Impianti"), (3, "Idrotherm Europa"),
               (4, "Nordclima Distribuzione")]
# Code, description, family, competitor.
PRODOTTI = [("TP-CAL24", "Caldaia a condensazione 24 kW", 1, 1), ("TP-CAL35", "Caldaia a condensazione 35 kW", 1, 1),
            ("CS-SPLIT12", "Climatizzatore split 12000 BTU", 2, 2), ("CS-MULTI3", "Climatizzatore trial split", 2, 2),
            ("IE-PDC8", "Pompa di calore 8 kW", 3, 3), ("IE-PDC16", "Pompa di calore 16 kW", 3, 3),
            ("NC-KITVALV", "Kit valvole e raccordi", 4, 4), ("NC-CAL28", "Caldaia murale 28 kW", 1, 4)]
# The suite's brands: one used by the company's own articles, the others by the competitors' products,
# one out of use.
MARCHI = [("ZEN", "Zentrova Clima", 0), ("TERMO", "Termopadana", 0), ("CLIMA", "Climasud", 0),
          ("IDRO", "Idrotherm", 0), ("NORD", "Nordclima", 0), ("STOR", "Marchio storico", 1)]
MARCHIO_CONCORRENTE = {1: "TERMO", 2: "CLIMA", 3: "IDRO", 4: "NORD"}
SETTORI = [("RIS", "Riscaldamento"), ("CLI", "Climatizzazione"), ("RIC", "Ricambi e accessori")]
SETTORE_FAMIGLIA = {1: "RIS", 2: "CLI", 3: "RIS", 4: "RIC"}
# The company's articles as the CRM reads them: code, description, brand, sector, published on the web.
ARTICOLI = [("ZC-CAL24", "Caldaia a condensazione Zentrova 24 kW", "ZEN", "RIS", 1),
            ("ZC-CAL30", "Caldaia a condensazione Zentrova 30 kW", "ZEN", "RIS", 1),
            ("ZC-SPLIT9", "Climatizzatore Zentrova 9000 BTU", "ZEN", "CLI", 1),
            ("ZC-KITRAC", "Kit raccordi Zentrova", "ZEN", "RIC", 0),
            ("ZC-TERM01", "Termostato ambiente digitale", "ZEN", "", 0),
            ("ZC-VALV12", "Valvola termostatica 1/2\"", "ZEN", "", 0)]
# The brands and collections of the articles (for companies without the apparel module), and the
# collection of each article; the second line of the description and its state.
COLLEZIONI = [("ZEN25", "Zentrova 2025"), ("ZEN26", "Zentrova 2026"), ("PRO", "Linea professionale")]
COLLEZIONE_ARTICOLO = {"ZC-CAL24": "ZEN25", "ZC-CAL30": "ZEN26", "ZC-SPLIT9": "ZEN26", "ZC-KITRAC": "PRO"}
# The activity type each document of the suite starts, by document type and cause.
DOCUMENTI_ATTIVITA = [(0, "DT", "VERASS"), (0, "DR", "RECL"), (1, "FV", "SOLL"), (1, "NC", "RECL"),
                      (2, "OC", "TEL"), (2, "OW", "EMAIL"), (4, "OF", "RICH"), (10, "BF", "TELIN"),
                      (11, "FA", "TELIN"), (12, "OA", "TEL"), (14, "QF", "OFF")]
ESITI_TRATTATIVE = [("10", "Primo contatto", 0), ("50", "Offerta in valutazione", 0), ("90", "Ordine acquisito", 1),
                    ("0", "Trattativa persa", 2)]
TIPI_TRATTATIVA = [("NUOVO", "Nuovo impianto", "Fornitura e posa di un impianto nuovo"),
                   ("SOST", "Sostituzione", "Sostituzione di un impianto esistente"),
                   ("MANUT", "Contratto di manutenzione", "")]
TITOLI = [("SIG", "Sig."), ("SRA", "Sig.ra"), ("DOT", "Dott."), ("ING", "Ing."), ("RAG", "Rag."), ("AVV", "Avv.")]
QUALIFICHE = [("TIT", "Titolare"), ("ACQ", "Responsabile acquisti"), ("AMM", "Amministrazione"),
              ("TEC", "Ufficio tecnico"), ("COM", "Ufficio commerciale")]
STATI_CIVILI = [(1, "Celibe o nubile"), (2, "Coniugato/a"), (3, "Separato/a"), (4, "Vedovo/a")]
NOTE_PRIVACY = ["Consenso raccolto con il modulo cartaceo.", "Consenso dato via e-mail.",
                "Consenso raccolto allo stand in fiera.", "Informativa consegnata in sede."]
NOTE_ANAGRAFICA = ["Preferisce essere contattato al mattino.", "Decide il titolare, sentito l'ufficio tecnico.",
                   "Ordini concentrati in primavera.", "Chiede sempre due preventivi.",
                   "Pagamenti puntuali, chiede sconto per pronta cassa."]
ORARI = ["8.30-12.30 / 14.00-18.00", "8.00-12.00 / 13.30-17.30", "9.00-13.00 / 15.00-19.00"]
CHIUSURE = ["Sabato e domenica", "Sabato pomeriggio e domenica", "Lunedì mattina", "Agosto"]

# The fixed texts of the suite, offered by the memos.
TESTI_FISSI = [
    ("SALUTI", "Formula di saluto", "Restando a disposizione per ogni chiarimento, porgiamo distinti saluti."),
    ("CONSEGNA", "Tempi di consegna", "Consegna entro 15 giorni lavorativi dalla conferma d'ordine,\r\n"
                                      "salvo esaurimento delle scorte."),
    ("PAGAM", "Condizioni di pagamento", "Pagamento a 60 giorni data fattura fine mese con ricevuta bancaria."),
    ("GARANZIA", "Garanzia", "I prodotti sono garantiti 24 mesi dalla data di installazione."),
    ("RICHIAMO", "Promemoria di richiamo", "Richiamare il cliente per conoscere l'esito della valutazione."),
    ("VISITA", "Esito della visita", "Visita svolta con il titolare; interesse confermato per la nuova gamma."),
]

# Personal notes of the login users: user, subject, text, start, due and closing day from today
# (None: still open), priority (3 high, 4 urgent).
APPUNTI = [
    (1, "Rinnovo contratto di assistenza", "Verificare le scadenze dei contratti del Nord.", -20, 10, None, 3),
    (1, "Budget commerciale", "Preparare il budget del prossimo anno con i responsabili.", -45, -5, -8, 4),
    (1, "Riunione agenti", "Raccogliere le previsioni di vendita di tutti gli agenti.", -3, 4, None, 0),
    (1, "Listino nuovo", "Controllare i prezzi della nuova linea prima dell'invio.", -60, -30, -31, 0),
    (1, "Fiera di settore", "Prenotare lo stand e il materiale promozionale.", -10, 40, None, 3),
    (2, "Clienti da visitare", "Programmare le visite ai clienti dormienti della zona.", -7, 7, None, 3),
    (2, "Offerte in sospeso", "Richiamare le offerte inviate il mese scorso.", -15, -1, None, 4),
    (2, "Nota spese", "Consegnare la nota spese del mese.", -35, -25, -26, 0),
    (2, "Campionario", "Ritirare il campionario aggiornato in sede.", -2, 3, None, 0),
]
# Cases: chains of assistance, complaints and visits grouped in a case of their account, numbered
# within the year of their first movement when the demo is made; by the chain's first type, the
# case's type and descriptions. A few cases accept movements of other accounts (FlAssocia).
TIPI_PRATICA = [("ASS", "Assistenza tecnica"), ("RECL", "Reclamo"), ("COMM", "Trattativa commerciale")]
PRATICHE_TIPO = {"ASS": ("ASS", ["Assistenza impianto", "Manutenzione annuale", "Guasto in garanzia"]),
                 "RECL": ("RECL", ["Reclamo fornitura", "Contestazione consegna", "Reclamo qualità"]),
                 "VIS": ("COMM", ["Trattativa nuova fornitura", "Ampliamento impianto"])}
PRATICHE = 60
# A send list of customers with an e-mail address, for the list's exports.
LISTA_INVIO = ("NEWSLETTER", "Clienti per la newsletter")
DESTINATARI_LISTA = 60
# The other lists: code, description, days from today, owner, kind (1 leads). User 5 works with her
# own lists only.
ALTRE_LISTE = [("REFERENTI", "Referenti dei clienti e indirizzi liberi", -12, 1, 0),
               ("LEAD FIERA", "Lead conosciuti in fiera", -5, 1, 1),
               ("COSTA CLIENTI", "Clienti seguiti da Sara Costa", -3, 5, 0)]

# CRM users: the login users 1 and 2, then four colleagues. Parameters as the users dialog saves them.
GRUPPI_UTENTI = [("COMM", "Ufficio commerciale", [1, 2, 3, 6]), ("TECN", "Assistenza tecnica", [4]),
                 ("AMM", "Amministrazione", [1, 5]), ("DIR", "Direzione", [])]
GRUPPI_AGENTI = [("NORD", "Agenti del Nord", ["001", "002", "003"]), ("CENTRO", "Agenti del Centro", ["004", "005"]),
                 ("SUD", "Agenti del Sud e isole", ["006", "007"]), ("EX", "Ex agenti", ["009"]),
                 ("ESTERO", "Agenti per l'estero", [])]
# Agents no longer used (FlUtilizzo 1) beside the accounts' ones: one still in its group, one in none.
AGENTI_OBSOLETI = [("009", "Martini Renato"), ("010", "Galli Ornella")]
# A resource may share its code with a user: resource 1 and user 1 are two different things.
# Resources take codes no user has: the lists matching assignees by code alone never take one for the other.
RISORSE = [(100, "Sala riunioni"), (101, "Auto aziendale"), (102, "Furgone assistenza"), (103, "Videoproiettore")]
UTENTI = [
    dict(IdOperatore=1, DsOperatore="Amministratore", Email="amministrazione@lirra-demo.it", Colore=0xF0B060,
         FlResponsabile=1, FlAgentiVuoti=1),
    dict(IdOperatore=2, DsOperatore="Operatore", Email="alberto.colombo@lirra-demo.it", Colore=0x80FF80,
         IdAgente="001", FlFornitore=1),
    dict(IdOperatore=3, DsOperatore="Ferri Giulia", Email="giulia.ferri@lirra-demo.it", Colore=0xFFC080,
         FlResponsabile=1, FlPopupToDo=1),
    dict(IdOperatore=4, DsOperatore="Marchetti Paolo", Email="paolo.marchetti@lirra-demo.it", Colore=0xC0C0FF,
         FlPopupToDo=1),
    dict(IdOperatore=5, DsOperatore="Costa Sara", Email="sara.costa@lirra-demo.it", Colore=0xFF80FF,
         FlListeInvio=1),
    dict(IdOperatore=6, DsOperatore="Bassi Luca", Email="luca.bassi@lirra-demo.it", Colore=0x80C0FF,
         IdAgente="002", IdGruppo="NORD", FlFornitore=1),
]
# Every key of the users' parameters, in the dictionary's order (xcom_UtentiConf).
CHIAVI_UTENTE = ["IdAgente", "IdGruppo", "FlAgentiVuoti", "FlPopupToDo", "FlResponsabile", "FlFornitore",
                 "FlColoreAgenda", "FlListiniCli", "FlListiniFor", "FlSaldiCli", "FlSaldiFor", "FlDestinazioni",
                 "FlRecapiti", "FlListeInvio", "FlOfferteCli", "FlOrdiniCli", "FlBolleCli", "FlFattureCli",
                 "FlOfferteFor", "FlOrdiniFor", "FlBolleFor", "FlFattureFor", "FlSmtpBase", "HostSMTP", "PortaSMTP",
                 "UserIdSMTP", "PasswordSMTP", "UserDescrSMTP", "FlSmtpSSL", "FlTipoMailInterna",
                 "FlTipoMailMassiva", "IndirizzoEmail", "IndirizzoEmailCCN", "FlConfermaLettura"]


# Every user sends single e-mails through Outlook's stand-in (kind 2) and mass e-mails by SMTP
# through the company's server (FlSmtpBase 1, no server of their own): the company's SMTP set in
# the module's configuration is the one used from the first time.
def parametri_utente(u):
    agente = "IdAgente" in u
    valori = dict(IdAgente=u.get("IdAgente", ""), IdGruppo=u.get("IdGruppo", ""),
                  FlAgentiVuoti=u.get("FlAgentiVuoti", 0), FlPopupToDo=u.get("FlPopupToDo", 0),
                  FlResponsabile=u.get("FlResponsabile", 0), FlFornitore=u.get("FlFornitore", 0),
                  FlColoreAgenda=u["Colore"], FlListiniCli=1, FlListiniFor=0 if agente else 1,
                  FlSaldiCli=0 if agente else 1, FlSaldiFor=0 if agente else 1, FlDestinazioni=1 if agente else 2,
                  FlRecapiti=1 if agente else 2, FlListeInvio=u.get("FlListeInvio", 0), FlOfferteCli=1,
                  FlOrdiniCli=1, FlBolleCli=1, FlFattureCli=0 if agente else 1, FlOfferteFor=0 if agente else 1,
                  FlOrdiniFor=0 if agente else 1, FlBolleFor=0 if agente else 1, FlFattureFor=0 if agente else 1,
                  FlSmtpBase=1, HostSMTP="", PortaSMTP=25, UserIdSMTP="", PasswordSMTP="",
                  UserDescrSMTP=u["DsOperatore"], FlSmtpSSL=0, FlTipoMailInterna=2, FlTipoMailMassiva=1,
                  IndirizzoEmail=u["Email"], IndirizzoEmailCCN="", FlConfermaLettura=0)
    return "\r\n".join("%s=%s" % (k, valori[k]) for k in CHIAVI_UTENTE)


# --------------------------------------------------------------------------------------------
# Texts of the movements

DESCRIZIONI = {
    "TEL": ["Telefonata di presentazione", "Aggiornamento sulle esigenze", "Contatto per nuovi prodotti",
            "Verifica disponibilità all'incontro", "Richiamo concordato", "Proposta condizioni di fine anno"],
    "TELIN": ["Richiesta informazioni prodotti", "Richiesta listino aggiornato", "Domanda sui tempi di consegna",
              "Chiamata per disponibilità merce"],
    "EMAIL": ["Invio catalogo generale", "Invio schede tecniche", "Risposta a richiesta informazioni",
              "Invio condizioni commerciali"],
    "APP": ["Incontro in sede per presentazione", "Appuntamento con il titolare", "Incontro con l'ufficio acquisti",
            "Riunione di avvio fornitura"],
    "VIS": ["Visita commerciale", "Visita per rilievo misure", "Visita al cantiere", "Visita di cortesia",
            "Presentazione nuova linea"],
    "DEMO": ["Dimostrazione nuova gamma", "Prova in campo del prodotto", "Demo del software di gestione"],
    "OFF": ["Offerta fornitura annuale", "Offerta per ampliamento impianto", "Preventivo ricambi",
            "Offerta contratto di assistenza", "Offerta promozionale di stagione"],
    "RICH": ["Richiamo per offerta inviata", "Verifica ricevimento offerta", "Sollecito risposta preventivo"],
    "ASS": ["Intervento su impianto", "Manutenzione programmata", "Sostituzione componente difettoso",
            "Installazione e collaudo"],
    "VERASS": ["Verifica soddisfazione dopo intervento", "Controllo esito installazione",
               "Questionario di gradimento"],
    "RECL": ["Reclamo per consegna incompleta", "Reclamo per merce danneggiata", "Segnalazione di malfunzionamento"],
    "SOLL": ["Sollecito fattura scaduta", "Sollecito secondo avviso", "Verifica pagamento ricevuta bancaria"],
    "RIUN": ["Riunione di pianificazione", "Revisione delle trattative aperte", "Riunione con gli agenti"],
    "FIERA": ["Contatto allo stand in fiera", "Biglietto da visita raccolto in fiera"],
    "NEWS": ["Newsletter di primavera", "Newsletter di fine anno"],
}
NOTE = [
    "Chiede di essere richiamato dopo le 15.", "Interessato soprattutto ai tempi di consegna.",
    "Preferisce ricevere la documentazione via e-mail.", "Ha già un fornitore ma valuta alternative.",
    "Budget da confermare con la direzione.", "Portare campioni e listino aggiornato.",
    "Referente tecnico presente all'incontro.", "Concordare lo sconto con la direzione commerciale.",
    "Verificare lo stato dei pagamenti prima di procedere.", "Parcheggio interno: citofonare in portineria.",
]
NOTE_CHIUSURA = {
    1: ["Tutto concordato come previsto.", "Il cliente conferma l'interesse.", "Inviata documentazione richiesta.",
        "Da ricontattare con la nuova offerta.", "Il cliente valuta con i soci.", "Nessuna criticità emersa."],
    3: ["Annullata su richiesta del cliente.", "Non più necessaria."],
}


COLONNE_DATI_AGG = [
    "IdContoTp", "IdConto", "IdDestinazione", "xcomIdStato", "xcomIdTipologia", "xcomIdValutazione", "xcomIdCodifica1",
    "xcomIdCodifica2", "xcomIdCodifica3", "xcomIdCodifica4", "xcomIdCodifica5", "xcomIdFonte", "xcomFattAnnuo",
    "xcomNumDip", "xcomIdPriorita", "xcomIdPeriodicita", "xcomFlMail", "xcomFlFax", "xcomFlTeleM", "xcomFlSms",
    "xcomDataMail", "xcomDataFax", "xcomDataTeleM", "xcomDataSms", "xcomFlag1", "xcomFlag2", "xcomEMail", "xcomSkypId",
    "xcomNote", "xcomPrivacy", "xcomDataPrivacy", "xcomNotePrivacy", "xcomGgChiusura", "xcomOrari",
    "xcomImportoBudget", "xcomImportoPotenziale", "xcomAnnoCost", "xcomFlBloccata", "xcomFlag3", "xcomFlag4",
    "xcomIdOperatore", "xcomDataCre"]


class Movimento:
    __slots__ = ("k", "data", "inizio", "ora", "tipo", "conto", "operatore", "stato", "chiusura", "ora_chi",
                 "esito", "succ_tipo", "dest_succ", "prec", "orig", "succ", "utenti", "risorse", "gruppo",
                 "priorita", "descrizione", "note", "note_chi", "ora_ins", "chi", "contatto", "importo", "ora_fin")

    def __init__(self):
        for s in self.__slots__:
            setattr(self, s, None)
        self.utenti, self.risorse = [], []


def sql_testo(v):
    return "'" + v.replace("'", "''") + "'"


def valore(v):
    if v is None:
        return "NULL"
    if isinstance(v, str):
        return sql_testo(v)
    if isinstance(v, float):
        return ("%.2f" % v).rstrip("0").rstrip(".")
    return str(v)


def inserimenti(tabella, colonne, righe):
    out = []
    for i in range(0, len(righe), RIGHE_PER_INSERT):
        out.append("INSERT INTO %s (%s) VALUES\n%s;\n" % (tabella, ", ".join(colonne), ",\n".join(
            "(%s)" % ",".join(valore(v) for v in r) for r in righe[i:i + RIGHE_PER_INSERT])))
    return "".join(out)


def ora_somma(ora, durata):
    """hh.mm + hh.mm as the CRM adds them."""
    def in_minuti(t):
        ore = int(t + 1e-9)
        return ore * 60 + int(round((t - ore) * 100))
    minuti = in_minuti(ora) + in_minuti(durata)
    minuti = min(minuti, 23 * 60 + 59)
    return round(minuti // 60 + (minuti % 60) / 100.0, 2)


class GeneratoreCRM:
    def __init__(self):
        self.a = conti.Anagrafiche()
        self.a.genera()
        self.rnd = random.Random(SEED)
        self.leads, self.contatti_lead = [], []
        self.movimenti = []
        self.contatti, self.nomi = {}, {}
        for c in self.a.contatti:
            self.contatti.setdefault((c["IdContoTp"], c["IdConto"]), []).append(c["Progressivo"])
            self.nomi[(c["IdContoTp"], c["IdConto"], c["Progressivo"])] = c["RagioneSociale"]

    # ---- leads
    def genera_lead(self):
        rnd = random.Random(SEED + 1)
        usate = set()
        for n in range(1, 181):
            citta, cap, prov, _, prefisso = rnd.choice(conti.COMUNI)
            while True:
                ragione = "%s %s %s" % (rnd.choice(conti.FANTASIA), rnd.choice(conti.SETTORI), rnd.choice(conti.FORME))
                if ragione not in usate:
                    usate.add(ragione)
                    break
            dom = conti.dominio_ditta(ragione)
            nome, cognome = rnd.choice(conti.MASCHI + conti.FEMMINE), rnd.choice(conti.COGNOMI)
            giorni = rnd.randint(0, GIORNI_PASSATI)
            lead = dict(IdContoTp="LE", IdConto="%08d" % n, RagioneSociale=ragione, Indirizzo=conti.via(rnd),
                        IdCap=cap, Localita=citta, IdProvincia=prov, IdNazione="IT", IdIso="IT",
                        Telefono1=conti.numero_fisso(rnd, prefisso), EMail=self.a.email_unica("info", dom),
                        IndirizzoWEB="www." + dom, Referente="%s %s" % (cognome, nome),
                        IdStato=10 if rnd.random() < 0.06 else 0,
                        IdAgente1=conti.AGENTE_PROVINCIA.get(prov, "008"), IdDivisa="EUR", Giorni=giorni)
            if rnd.random() < 0.5:
                lead["TelCellulare"] = conti.cellulare(rnd)
            self.leads.append(lead)
            for p in range(1, rnd.choice([1, 1, 2, 3]) + 1):
                if p > 1:
                    nome, cognome = rnd.choice(conti.MASCHI + conti.FEMMINE), rnd.choice(conti.COGNOMI)
                self.contatti_lead.append(dict(
                    IdContoTp="LE", IdConto=lead["IdConto"], Progressivo=p, RagioneSociale="%s %s" % (cognome, nome),
                    Telefono1=lead["Telefono1"], TelCellulare=conti.cellulare(rnd) if rnd.random() < 0.6 else "",
                    EMail=self.a.email_unica("%s.%s" % (conti.slug(nome), conti.slug(cognome)), dom),
                    Qualifica=rnd.choice(conti.QUALIFICHE_CLIENTE), Giorni=giorni))
                self.contatti.setdefault(("LE", lead["IdConto"]), []).append(p)
                self.nomi[("LE", lead["IdConto"], p)] = self.contatti_lead[-1]["RagioneSociale"]

    # ---- CRM data of the accounts
    def dati_agg(self):
        rnd = random.Random(SEED + 2)
        righe = []
        tutti = [("CL", c) for c in self.a.clienti] + [("CP", c) for c in self.a.clienti_provv] + \
                [("FO", c) for c in self.a.fornitori] + [("LE", c) for c in self.leads]
        for tipo, c in tutti:
            if tipo == "CL" and rnd.random() > 0.6 and c["IdStato"] == 0:
                continue
            if tipo == "FO" and rnd.random() > 0.3:
                continue
            stato = rnd.choice([0, 0, 0, 1, 2, 3])
            # A closed account is closed in the CRM too; a few more said they are not interested.
            if c.get("IdStato") == conti.OBSOLETO or rnd.random() < 0.03:
                stato = 10
            bloccata = 1 if c.get("IdStato") == conti.BLOCCATO or rnd.random() < 0.02 else 0
            privacy = 1 if rnd.random() < 0.8 else 0
            dom = conti.dominio(c.get("EMail"))
            xmail = self.a.email_unica("commerciale", dom) if dom and tipo != "LE" and rnd.random() < 0.15 else ""
            giorni = min(c.get("GiorniCreazione", c.get("Giorni", 0)), GIORNI_PASSATI)
            # The channels the account refused, each on a day after it was created.
            canali = [1 if rnd.random() < p else 0 for p in (0.1, 0.04, 0.05, 0.03)]
            date_canali = [-rnd.randint(0, giorni) if f else None for f in canali]
            codici = [rnd.choice(codifiche(1)), rnd.choice(codifiche(2))] + \
                     [rnd.choice(codifiche(n)) if rnd.random() < q else "" for n, q in ((3, 0.7), (4, 0.25), (5, 0.4))]
            skype = ""
            if dom and rnd.random() < 0.12:
                skype = "live:" + dom.split(".")[0][:30]
            nota = rnd.choice(NOTE_ANAGRAFICA) if rnd.random() < 0.2 else ""
            righe.append((tipo, c["Codice"] if "Codice" in c else c["IdConto"], 0, stato,
                          rnd.choice(TIPOLOGIE_ANAGRAFICA)[0], rnd.choice(VALUTAZIONI)[0]) + tuple(codici) +
                         (rnd.choice(FONTI)[0], rnd.choice(FATTURATI)[0], rnd.choice(DIPENDENTI)[0],
                          rnd.choice(PRIORITA)[0], rnd.choice(PERIODICITA)[0]) + tuple(canali) + tuple(date_canali) +
                         (1 if rnd.random() < 0.3 else 0, 1 if rnd.random() < 0.15 else 0, xmail, skype, nota, privacy,
                          -rnd.randint(0, giorni) if privacy else None,
                          rnd.choice(NOTE_PRIVACY) if privacy and rnd.random() < 0.5 else "",
                          rnd.choice(CHIUSURE) if rnd.random() < 0.3 else "",
                          rnd.choice(ORARI) if rnd.random() < 0.3 else "",
                          float(rnd.choice([0, 0, 5000, 10000, 25000, 50000])),
                          float(rnd.choice([0, 0, 20000, 50000, 100000, 250000])),
                          rnd.choice([0, 0, 1975, 1988, 1995, 2003, 2012]), bloccata, 1 if stato != 10 else 0,
                          1 if rnd.random() < 0.1 else 0, rnd.choice([1, 3, 3, 5]), -giorni))
        return righe

    # ---- CRM data of the contact persons: titles, roles and Skype ids
    def dati_contatti(self):
        rnd = random.Random(SEED + 3)
        righe = []
        tutti = [c for c in self.a.contatti] + self.contatti_lead
        for c in tutti:
            if rnd.random() > 0.35:
                continue
            nome = c["RagioneSociale"].split()
            skype = "live:" + ".".join(conti.slug(n) for n in reversed(nome)) if rnd.random() < 0.3 else ""
            canali = [1 if rnd.random() < 0.05 else 0 for _ in range(2)]
            righe.append((c["IdContoTp"], c["IdConto"], c["Progressivo"], rnd.choice(TITOLI)[0],
                          rnd.choice(QUALIFICHE)[0], rnd.choice(STATI_CIVILI)[0] if rnd.random() < 0.3 else 0,
                          rnd.choice(TIPOLOGIE_ANAGRAFICA)[0] if rnd.random() < 0.5 else "", skype) + tuple(canali) +
                         (-rnd.randint(0, GIORNI_PASSATI),))
        return righe

    # ---- associations, information and competition data of some accounts
    def dettagli(self, righe_agg):
        rnd = random.Random(SEED + 4)
        associazioni, informazioni, concorrenza = [], [], []
        for r in righe_agg:
            tipo, codice = r[0], r[1]
            if tipo == "FO":
                continue
            if rnd.random() < 0.15:
                for a in rnd.sample(ASSOCIAZIONI, rnd.choice([1, 1, 2])):
                    associazioni.append((len(associazioni) + 1, tipo, codice, 0, a[0],
                                         "Iscritta dal %d" % rnd.randint(1990, 2020), -rnd.randint(30, GIORNI_PASSATI)))
            if rnd.random() < 0.2:
                for i in rnd.sample(INFORMAZIONI, rnd.choice([1, 2, 3])):
                    informazioni.append((len(informazioni) + 1, tipo, codice, 0, i[0],
                                         rnd.choice(TESTI_INFORMAZIONI[i[0]]), -rnd.randint(0, GIORNI_PASSATI)))
            if rnd.random() < 0.12:
                for p in rnd.sample(PRODOTTI, rnd.choice([1, 2])):
                    quantita = rnd.choice([2, 5, 10, 20, 50])
                    concorrenza.append((len(concorrenza) + 1, tipo, codice, 0, p[2], p[3], p[0], float(quantita),
                                        float(quantita * rnd.choice([180, 450, 900, 1500])), p[1],
                                        rnd.choice(["", "", "Prezzo inferiore al nostro del 10%.",
                                                    "Soddisfatto dell'assistenza del concorrente.",
                                                    "Contratto in scadenza a fine anno."])))
        return associazioni, informazioni, concorrenza

    # ---- attachments of the movements: a few hundred files, numbered within each year when made
    def allegati(self):
        rnd = random.Random(SEED + 5)
        candidati = [m for m in self.movimenti if m.tipo in ALLEGATI_TIPO and m.data <= 0]
        righe = []
        for m in sorted(rnd.sample(candidati, ALLEGATI), key=lambda m: m.k):
            for n, (estensione, titolo, categoria, sotto) in enumerate(
                    rnd.sample(ALLEGATI_TIPO[m.tipo], rnd.choice([1, 1, 1, 2]) if len(ALLEGATI_TIPO[m.tipo]) > 1 else 1)):
                righe.append((len(righe) + 1, m.k, estensione, titolo, categoria, sotto))
        # The first lead whose movements span more than a year keeps files under two year folders, as
        # its conversion moves them: its first and last movements that take attachments have one.
        con_allegati = {r[1] for r in righe}
        per_lead = {}
        for m in candidati:
            if m.conto[0] == "LE":
                per_lead.setdefault(m.conto[1], []).append(m)
        for lead in sorted(per_lead):
            suoi = sorted(per_lead[lead], key=lambda m: (m.data, m.k))
            if suoi[-1].data - suoi[0].data > 366:
                for m in (suoi[0], suoi[-1]):
                    if m.k not in con_allegati:
                        estensione, titolo, categoria, sotto = ALLEGATI_TIPO[m.tipo][0]
                        righe.append((len(righe) + 1, m.k, estensione, titolo, categoria, sotto))
                break
        return righe

    # ---- cases over chains of movements
    def pratiche(self):
        rnd = random.Random(SEED + 7)
        origini = [m for m in self.movimenti if m.tipo in PRATICHE_TIPO and m.prec is None and m.succ is not None]
        catene = {}
        for m in self.movimenti:
            catene.setdefault((m.orig or m).k, []).append(m.k)
        aperte = [m for m in origini if any(self.movimenti[k - 1].stato not in (1, 3) for k in catene[m.k])]
        chiuse = [m for m in origini if m not in aperte]
        scelte = rnd.sample(aperte, min(len(aperte), PRATICHE // 4))
        scelte += rnd.sample(chiuse, PRATICHE - len(scelte))
        casi, movimenti = [], []
        for k, m in enumerate(sorted(scelte, key=lambda m: m.k), 1):
            tipo, descrizioni = PRATICHE_TIPO[m.tipo]
            casi.append((k, m.k, rnd.choice(descrizioni), tipo, 1 if rnd.random() < 0.15 else 0))
            movimenti += [(k, km) for km in catene[m.k]]
        return casi, movimenti

    # ---- a send list of customers with an e-mail address
    def lista_invio(self):
        rnd = random.Random(SEED + 6)
        con_email = [c for c in self.a.clienti if c.get("EMail") and c["IdStato"] == 0]
        righe = []
        for c in sorted(rnd.sample(con_email, DESTINATARI_LISTA), key=lambda c: c["Codice"]):
            righe.append((len(righe) + 1, LISTA_INVIO[0], "CL", c["Codice"], 0, 0, c["RagioneSociale"], c["EMail"],
                          c.get("TelFax", ""), ""))
        k = len(righe)
        # The contact persons of some customers, each with the contact's own e-mail.
        contatti = [c for c in self.a.contatti if c["IdContoTp"] == "CL" and c.get("EMail")]
        for c in sorted(rnd.sample(contatti, 6), key=lambda c: (c["IdConto"], c["Progressivo"])):
            k += 1
            ragione = next((x["RagioneSociale"] for x in self.a.clienti if x["Codice"] == c["IdConto"]), "")
            righe.append((k, "REFERENTI", "CL", c["IdConto"], 0, c["Progressivo"], ragione, c["EMail"], "",
                          c["RagioneSociale"]))
        for nome, email in (("Studio Bianchi e Associati", "segreteria@studiobianchi-demo.it"),
                            ("Circolo Culturale La Rocca", "")):
            k += 1
            righe.append((k, "REFERENTI", "ZZ", "", 0, 0, nome, email, "", ""))
        for lead in sorted(rnd.sample(self.leads, 8), key=lambda l: l["IdConto"]):
            k += 1
            righe.append((k, "LEAD FIERA", "LE", lead["IdConto"], 0, 0, lead["RagioneSociale"],
                          lead.get("EMail", ""), lead.get("TelFax", ""), ""))
        for c in sorted(rnd.sample(con_email, 5), key=lambda c: c["Codice"]):
            k += 1
            righe.append((k, "COSTA CLIENTI", "CL", c["Codice"], 0, 0, c["RagioneSociale"], c["EMail"],
                          c.get("TelFax", ""), ""))
        return righe

    def storico_invio(self):
        righe = [r for r in self.lista_invio() if r[1] == LISTA_INVIO[0]][:3]
        elenco = "\n".join(";".join(str(v) for v in (r[2], r[3], r[4], r[5], r[6], r[9], r[7], r[8])) + ";"
                               for r in righe)
        return (1, -20, 3, "EMAIL", "E-mail", 1, "Auguri di buone feste", "Gentile cliente, buone feste!", "", "",
                "", LISTA_INVIO[0], elenco)

    # ---- movements
    def conto_a_caso(self, rnd):
        r = rnd.random()
        if r < 0.72:
            c = rnd.choice(self.a.clienti)
            return ("CL", c["Codice"], c.get("IdAgente1", ""), c.get("IdAgente2", ""), c["IdStato"])
        if r < 0.82:
            c = rnd.choice(self.leads)
            return ("LE", c["IdConto"], c["IdAgente1"], "", c["IdStato"])
        if r < 0.88:
            c = rnd.choice(self.a.clienti_provv)
            return ("CP", c["Codice"], c.get("IdAgente1", ""), "", c["IdStato"])
        c = rnd.choice(self.a.fornitori)
        return ("FO", c["Codice"], "", "", c["IdStato"])

    def operatore(self, rnd, tipo, conto):
        if tipo in ("ASS", "VERASS", "RECL"):
            return 4
        if tipo == "SOLL":
            return 5
        if conto[0] == "FO":
            return rnd.choice([1, 5])
        if conto[2] == "001" and rnd.random() < 0.7:
            return 2
        if conto[2] in ("001", "002", "003") and rnd.random() < 0.4:
            return 6
        return rnd.choice([1, 3, 3, 3, 6])

    def ora(self, rnd, tipo):
        if tipo in AGENDA:
            return rnd.choice([8.30, 9.0, 9.30, 10.0, 10.30, 11.0, 11.30, 14.0, 14.30, 15.0, 15.30, 16.0, 16.30, 17.0])
        return round(rnd.randint(8, 17) + rnd.choice([0, 0.15, 0.30, 0.45]), 2)

    def nuovo(self, rnd, tipo, conto, inizio, creato, operatore):
        m = Movimento()
        m.tipo, m.conto, m.inizio, m.data, m.operatore = tipo, conto, inizio, creato, operatore
        m.ora = self.ora(rnd, tipo)
        m.ora_ins = round(rnd.randint(8, 18) + rnd.randint(0, 59) / 100.0, 2)
        m.descrizione = rnd.choice(DESCRIZIONI[tipo])
        m.note = rnd.choice(NOTE) if rnd.random() < 0.3 else ""
        m.priorita = 0 if rnd.random() < 0.8 else rnd.choice([1, 1, 2])
        m.stato = TIPO[tipo][5]
        m.utenti = [operatore]
        if tipo in ("VIS", "DEMO") and rnd.random() < 0.6:
            m.risorse.append(101)
        if tipo == "ASS":
            m.risorse.append(102)
        if tipo in ("APP", "RIUN"):
            m.risorse.append(100)
        if tipo == "DEMO" and rnd.random() < 0.5:
            m.risorse.append(103)
        if tipo in ("APP", "DEMO", "RIUN") and rnd.random() < 0.5:
            altro = rnd.choice([1, 3, 6])
            if altro not in m.utenti:
                m.utenti.append(altro)
        if tipo == "RIUN":
            m.gruppo = "COMM"
            m.utenti = [1, 2, 3, 6]
        if tipo == "OFF" and conto[0] != "FO":
            m.importo = float(rnd.choice([850, 1200, 2400, 3500, 5000, 7800, 12000, 18500, 25000]))
        contatti = self.contatti.get((conto[0], conto[1]))
        if contatti and rnd.random() < 0.7:
            m.contatto = rnd.choice(contatti)
        self.movimenti.append(m)
        return m

    def chiudi(self, rnd, m, oggi):
        """Closes a past movement and returns its follow-up's (type, start) or None."""
        m.chiusura = min(m.inizio + rnd.choice([0, 0, 0, 1, 2, 3]), oggi)
        m.ora_chi = ora_somma(m.ora, DURATA[m.tipo]) if m.chiusura == m.inizio else self.ora(rnd, "TEL")
        codici, pesi = zip(*ESITI_TIPO[m.tipo])
        esito = ESITO[rnd.choices(codici, weights=pesi)[0]]
        m.esito, m.stato = esito[0], esito[4]
        m.chi = m.operatore
        m.note_chi = rnd.choice(NOTE_CHIUSURA[m.stato]) if rnd.random() < 0.5 else ""
        seguito = esito[3]
        giorni = esito[2]
        if not seguito and m.stato == 1 and rnd.random() < SEGUITO_TIPO.get(m.tipo, 0):
            seguito, giorni = TIPO[m.tipo][6], rnd.choice([5, 7, 10])
        if not seguito:
            return None
        m.succ_tipo = seguito
        m.dest_succ = esito[7]
        return seguito, m.chiusura + giorni

    def catena(self, rnd, oggi):
        conto = self.conto_a_caso(rnd)
        primo = {"CL": ["TEL", "TEL", "TELIN", "EMAIL", "VIS", "APP", "OFF", "ASS", "RECL", "SOLL", "DEMO"],
                 "LE": ["FIERA", "TEL", "TEL", "EMAIL", "APP"], "CP": ["TEL", "VIS", "OFF", "APP"],
                 "FO": ["TEL", "TELIN", "EMAIL", "APP"]}[conto[0]]
        tipo = rnd.choice(primo)
        if conto[4] == conti.OBSOLETO:
            tipo = "TEL"
        inizio = rnd.randint(-GIORNI_PASSATI, GIORNI_FUTURI)
        creato = min(inizio, oggi) - (rnd.randint(0, 10) if tipo in AGENDA else rnd.choice([0, 0, 1, 2]))
        creato = max(creato, -GIORNI_PASSATI)
        prec = None
        origine = None
        for giro in range(6):
            operatore = self.operatore(rnd, tipo, conto)
            # Appointments around this week stay off the agendas that hold this week's own.
            vicino = tipo in AGENDA and abs(inizio) <= 10
            if vicino and operatore in SETTIMANA_UTENTI:
                operatore = 6
            m = self.nuovo(rnd, tipo, conto, inizio, creato, operatore)
            if vicino:
                m.utenti = [u for u in m.utenti if u not in SETTIMANA_UTENTI] or [6]
                m.risorse = []
                m.gruppo = None
            if prec is not None:
                m.prec, m.orig = prec, origine
                prec.succ = m
                m.dest_succ = None
                m.note = prec.note_chi if prec.note_chi else m.note
            else:
                origine = m
            if inizio > oggi or (inizio > oggi - 20 and rnd.random() < 0.04):
                # Still to do, with the follow-up its type proposes.
                m.stato = 0
                m.succ_tipo = TIPO[tipo][6] or None
                break
            seguito = self.chiudi(rnd, m, oggi)
            if seguito is None:
                break
            if seguito[1] > GIORNI_FUTURI or giro == 5 or rnd.random() < 0.15:
                # Closed without a follow-up: none was asked for.
                m.succ_tipo = m.dest_succ = None
                break
            tipo, inizio = seguito
            creato = m.chiusura
            prec = m

    def settimana(self, rnd):
        """This week's appointments of the login users and of a colleague: Monday to Friday."""
        orari = [(9.0, "APP"), (11.0, "VIS"), (14.30, "DEMO"), (16.30, "APP")]
        for operatore in SETTIMANA_UTENTI:
            for giorno in range(5):
                for ora, tipo in sorted(rnd.sample(orari, rnd.choice([2, 3]))):
                    conto = self.conto_a_caso(rnd)
                    while conto[4] != 0 or conto[0] == "FO" or (operatore == 2 and conto[2] != "001"):
                        conto = self.conto_a_caso(rnd)
                    m = self.nuovo(rnd, tipo, conto, SETTIMANA + giorno, -rnd.randint(3, 12), operatore)
                    m.ora = ora
                    m.utenti = [operatore]
                    # Each resource is one user's this week: the room the administrator's, the car the agent's.
                    m.risorse = {(1, "APP"): [100], (2, "VIS"): [101]}.get((operatore, tipo), [])
                    m.succ_tipo = TIPO[tipo][6] or None

    def prossima_settimana(self):
        """Next week's agenda of the two login users, apart from the other movements (whose keys,
        numbers, attachments and cases stay as they were): the administrator's meetings in the room
        and the agent's visits by car overlap every morning; one meeting has no end time."""
        rnd = random.Random(SEED + 8)
        prossimi = []
        orari = {1: [(9.0, "APP", [100]), (14.30, "DEMO", [])], 2: [(9.30, "VIS", [101]), (15.0, "APP", [])]}
        for giorno in range(5):
            for operatore in (1, 2):
                for ora, tipo, risorse in orari[operatore]:
                    conto = self.conto_a_caso(rnd)
                    while conto[4] != 0 or conto[0] == "FO" or (operatore == 2 and conto[2] != "001"):
                        conto = self.conto_a_caso(rnd)
                    m = self.nuovo(rnd, tipo, conto, PROSSIMA + giorno, 0, operatore)
                    self.movimenti.pop()
                    m.ora, m.utenti, m.risorse, m.stato = ora, [operatore], risorse, 0
                    m.succ_tipo = TIPO[tipo][6] or None
                    if giorno == 2 and operatore == 1 and tipo == "DEMO":
                        m.ora_fin = 0
                    prossimi.append(m)
        for k, m in enumerate(prossimi, len(self.movimenti) + 1):
            m.k = k
        self.prossimi = prossimi

    def genera(self):
        self.genera_lead()
        rnd = self.rnd
        self.settimana(rnd)
        while len(self.movimenti) < MOVIMENTI:
            self.catena(rnd, 0)
        # Keys in the order the movements were made.
        self.movimenti.sort(key=lambda m: (m.data, m.inizio if m.inizio < SETTIMANA else 0, m.ora_ins))
        for k, m in enumerate(self.movimenti, 1):
            m.k = k
            # Every day must be in the calendar the script makes, or the movement would be lost.
            for giorno in (m.data, m.inizio, m.chiusura):
                assert giorno is None or -GIORNI_PASSATI - 20 <= giorno <= GIORNI_FUTURI + 10 or \
                    SETTIMANA <= giorno < SETTIMANA + 14, giorno
        self.prossima_settimana()

    # ---- output
    def script(self):
        out = ["-- The demo company's CRM data, written by scripts/genera_demo_crm.py: do not edit.\n"]
        out.append("-- Document reference formats.\n")
        out.append(inserimenti("CfgRifDocs", ["FlTipoDocumento", "IdCausale", "FlTipoRifDoc"],
                               [(-1, "", 2), (1, "", 3), (1, "NC", 1), (0, "", 2), (2, "", 2), (4, "", 2)]))
        out.append("-- The CRM configuration of module WLRA.\n")
        out.append(inserimenti("Configurazioni", ["Modulo", "NumConfig", "Opzioni"],
                               [("WLRA", n, "\r\n".join("%s=%s" % kv for kv in righe)) for n, righe in CONFIG.items()]))
        out.append("-- Code tables.\n")
        out.append(inserimenti("xcom_TipologiaAtt", ["IdTipologiaAtt", "DsTipologiaAtt"], TIPOLOGIE))
        out.append(inserimenti("xcom_GruppiAttivita", ["IdGruppo", "DsGruppo"], GRUPPI_ATTIVITA))
        out.append(inserimenti("xcom_TipoAttivita",
                               ["IdTipoAttivita", "DsTipoAttivita", "IdGruppo", "FlAgenda", "FlDoList", "FlStato",
                                "IdTipoAttivitaSucc", "IdTesto", "DurataMinima", "FlPratica", "IdTipologiaAtt",
                                "FlUtilizzo", "FlAttivita", "FlEmailCli"],
                               [t + (1 if t[3] else 0, 0) for t in TIPI]))
        out.append(inserimenti("xcom_Esiti", ["IdTipoEsito", "DsEsito", "Giorni", "IdTipoAttivita", "FlStato",
                                              "IdTestoChiusura", "FlTipoDestChiusura", "FlTipoDestAttSucc",
                                              "FlUtilizzo"], ESITI))
        out.append(inserimenti("xcom_TipoPriorita", ["IdPriorita", "DsPriorita"], PRIORITA))
        out.append(inserimenti("xcom_TestiInvio", ["IdTesto", "DsTesto", "Oggetto", "Corpo", "DocEsterno"], TESTI))
        out.append(inserimenti("xcom_StatoAnagr", ["IdStato", "DsStato"], STATI_ANAGRAFICA))
        out.append(inserimenti("xcom_TipoAnagrafica", ["IdTipologia", "DsTipologia"], TIPOLOGIE_ANAGRAFICA))
        out.append(inserimenti("xcom_TipoValutazione", ["IdValutazione", "DsValutazione"], VALUTAZIONI))
        out.append(inserimenti("xcom_FontiAcq", ["IdFonte", "DsFonte"], FONTI))
        out.append(inserimenti("xcom_TipoPeriodicita", ["IdPeriodicita", "DsPeriodicita", "Giorni"], PERIODICITA))
        out.append(inserimenti("xcom_FattAnnuo", ["IdFattAnnuo", "DsFattAnnuo"], FATTURATI))
        out.append(inserimenti("xcom_NumDip", ["IdNumDip", "DsNumDip"], DIPENDENTI))
        out.append(inserimenti("xcom_TabCodifiche", ["IdCodifica", "DsCodifica", "FlPosizione"], CODIFICHE))
        out.append(inserimenti("xcom_SalvaSelezioni", ["Programma", "CodiceSel", "IdOperatore", "DsSelezione", "Selezioni"],
                               SELEZIONI_SALVATE))
        out.append(inserimenti("xcom_Reparti", ["IdReparto", "DsReparto"], REPARTI))
        out.append(inserimenti("xcom_Obiettivi", ["IdObiettivo", "DsObiettivo"], OBIETTIVI))
        out.append(inserimenti("xcom_CategAllegati", ["IdCategoria", "DsCategoria"], CATEGORIE_ALLEGATI))
        out.append(inserimenti("xcom_TipoPratic", ["IdTipoPra", "DsTipoPra"], TIPI_PRATICA))
        out.append(inserimenti("xcom_SottoCatAllegati", ["IdSottoCategoria", "DsSottoCategoria", "IdCategoria"],
                               SOTTOCATEGORIE_ALLEGATI))
        out.append(inserimenti("xcom_Associazioni", ["IdAssociazione", "DsAssociazione"], ASSOCIAZIONI))
        out.append(inserimenti("xcom_Informazioni", ["IdInformazione", "DsInformazione"], INFORMAZIONI))
        out.append(inserimenti("xcom_Famiglie", ["IdFamiglia", "DsFamiglia"], FAMIGLIE))
        out.append(inserimenti("xcom_Concorrenti", ["IdConcorrente", "DsConcorrente"], CONCORRENTI))
        out.append(inserimenti("Marchi", ["IdMarchio", "DsMarchio", "FlUtilizzo"], MARCHI))
        out.append(inserimenti("VMSettori", ["IdSettore", "DsSettore"], SETTORI))
        out.append(inserimenti("VMCollezioni", ["IdCollezione", "DsCollezione"], COLLEZIONI))
        out.append("-- The suite's articles (the stock schema's table), as far as the CRM reads them: descriptions,\n"
                   "-- brand, sector and collection, publication on the web, state.\n")
        out.append(inserimenti("Articoli", ["IdProdotto", "DsProdotto", "DsProdotto1", "DsProdotto2", "IdMarchio",
                                            "IdSettore", "IdCollezione", "FlPubblicaWeb", "DataCreazione"],
                               [(a[0], a[1], a[1][:60], "Marchio " + a[2], a[2], a[3],
                                 COLLEZIONE_ARTICOLO.get(a[0], ""), a[4], -400 + 30 * i)
                                for i, a in enumerate(ARTICOLI)]))
        out.append("UPDATE Articoli SET DataCreazione = datetime(date('now', 'localtime', DataCreazione || ' days'));\n")
        out.append(inserimenti("xcom_DocumentiKp7", ["FlTipoDocumento", "IdCausale", "IdTipoAttivita"],
                               DOCUMENTI_ATTIVITA))
        out.append(inserimenti("xcom_Prodotti", ["IdProdotto", "DsProdotto", "IdFamiglia", "IdConcorrente", "IdUm",
                                                 "IdMarchio", "IdSettore"],
                               [p + ("PZ", MARCHIO_CONCORRENTE[p[3]], SETTORE_FAMIGLIA[p[2]]) for p in PRODOTTI]))
        out.append(inserimenti("xcom_TipoEsitiTrattative", ["IdTipoEsitoTra", "DsEsito", "FlStato"], ESITI_TRATTATIVE))
        out.append(inserimenti("xcom_TipoTrattativa", ["IdTipoTrattativa", "DsTipoTrattativa", "DsNote"],
                               TIPI_TRATTATIVA))
        out.append(inserimenti("xcom_TitoliCont", ["IdTitolo", "DsTitolo"], TITOLI))
        out.append(inserimenti("xcom_QualificheCont", ["IdQualifica", "Qualifica"], QUALIFICHE))
        out.append(inserimenti("xcom_StatoCivile", ["IdStatoCivile", "DsStatoCivile"], STATI_CIVILI))
        out.append(inserimenti("TestiFissi", ["IdTesto", "DsTesto", "Testo"], TESTI_FISSI))
        out.append("-- Users, resources and groups.\n")
        out.append(inserimenti("xcom_Utenti", ["IdOperatore", "DsOperatore", "Parametri"],
                               [(u["IdOperatore"], u["DsOperatore"], parametri_utente(u)) for u in UTENTI]))
        out.append(inserimenti("xcom_Risorse", ["IdOperatore", "DsRisorsa"], RISORSE))
        out.append(inserimenti("xcom_GruppiUtenti", ["IdGruppo", "DsGruppo"], [(g, d) for g, d, _ in GRUPPI_UTENTI]))
        out.append(inserimenti("xcom_AssGruUte", ["IdGruppo", "IdOperatore"],
                               [(g, u) for g, _, utenti in GRUPPI_UTENTI for u in utenti]))
        out.append(inserimenti("Agenti", ["IdAgente", "DsAgente", "FlTipoAgente", "FlUtilizzo"],
                               [(a, d, 1, 1) for a, d in AGENTI_OBSOLETI]))
        out.append(inserimenti("xcom_GruppiAgenti", ["IdGruppo", "DsGruppo"], [(g, d) for g, d, _ in GRUPPI_AGENTI]))
        out.append(inserimenti("xcom_AssGruAge", ["IdGruppo", "IdAgente"],
                               [(g, a) for g, _, agenti in GRUPPI_AGENTI for a in agenti]))
        out.append("-- Leads and their contact persons.\n")
        colonne_lead = ["IdContoTp", "IdConto", "RagioneSociale", "Indirizzo", "IdCap", "Localita", "IdProvincia",
                        "IdNazione", "IdIso", "Telefono1", "TelCellulare", "EMail", "IndirizzoWEB", "Referente",
                        "IdStato", "IdAgente1", "IdDivisa", "DataCreazione"]
        out.append(inserimenti("xcom_Lead", colonne_lead,
                               [tuple(l.get(c, "") for c in colonne_lead[:-1]) + (-l["Giorni"],) for l in self.leads]))
        colonne_contatto = ["IdContoTp", "IdConto", "Progressivo", "RagioneSociale", "Telefono1", "TelCellulare",
                            "EMail", "Qualifica", "DataCreazione"]
        out.append(inserimenti("Contatti", colonne_contatto,
                               [tuple(c[k] for k in colonne_contatto[:-1]) + (-c["Giorni"],)
                                for c in self.contatti_lead]))
        out.append("-- CRM data of the accounts and of their contact persons.\n")
        righe_agg = self.dati_agg()
        out.append(inserimenti("xcom_DatiAggCFP",
                               COLONNE_DATI_AGG, righe_agg))
        out.append(inserimenti("xcom_DatiAggCont",
                               ["IdContoTp", "IdConto", "Progressivo", "xcomIdTitolo", "xcomIdQualifica",
                                "xcomIdStatoCivile", "xcomIdTipologia", "xcomSkypId", "xcomFlMail", "xcomFlFax",
                                "xcomDataCre"], self.dati_contatti()))
        associazioni, informazioni, concorrenza = self.dettagli(righe_agg)
        out.append(inserimenti("xcom_DatiAssCFP", ["KDettaglio", "IdContoTp", "IdConto", "IdDestinazione",
                                                   "IdAssociazione", "Descrizione", "Data"], associazioni))
        out.append(inserimenti("xcom_DatiInfoCFP", ["KDettaglio", "IdContoTp", "IdConto", "IdDestinazione",
                                                    "IdInformazione", "Descrizione", "Data"], informazioni))
        out.append(inserimenti("xcom_DatiConcCFP", ["KDettaglio", "IdContoTp", "IdConto", "IdDestinazione", "IdFamiglia",
                                                    "IdConcorrente", "IdProdotto", "Quantita", "Valore", "Descrizione",
                                                    "Note"], concorrenza))
        out.append("-- Personal notes of the login users and a send list.\n")
        out.append(inserimenti("xcom_Appunti", ["KConta", "IdOperatore", "DsAppunto", "Note", "Data", "DataSca",
                                                "FlStato", "DataChi", "FlPriorita"],
                               [(k,) + a[:5] + (0 if a[5] is None else 1,) + a[5:] for k, a in enumerate(APPUNTI, 1)]))
        out.append(inserimenti("xcom_ListaInvioT", ["IdLista", "DsLista", "DataCreazione", "IdOperatore",
                                                    "FlTipoLista"],
                               [LISTA_INVIO + (-30, 1, 0)] + [l + (0,) if len(l) == 4 else l for l in ALTRE_LISTE]))
        out.append(inserimenti("xcom_ListaInvioR", ["KConta", "IdLista", "IdContoTp", "IdConto", "IdDestinazione",
                                                    "Contatto", "RagioneSociale", "EMail", "TelFax", "Referente"],
                               self.lista_invio()))
        out.append("-- A mass sending already made over the newsletter.\n")
        out.append(inserimenti("xcom_StoricoInvio", ["KInvioT", "Data", "FlTipoInvio", "IdTipoAttivita", "Descrizione",
                                                     "FlStato", "mmOggetto", "mmCorpo", "IdTesto", "DocEsterno",
                                                     "Allegato", "IdLista", "ElencoNominativi"],
                               [self.storico_invio()]))
        out.append("-- Activity movements, first in a compact form: dates in days from today, texts by number.\n")
        testi = [""]
        indice = {"": 0}

        def testo(t):
            if t not in indice:
                indice[t] = len(testi)
                testi.append(t)
            return indice[t]

        righe, utenti = [], []
        for m in self.movimenti + self.prossimi:
            c = m.conto
            referente = self.nomi[(c[0], c[1], m.contatto)] if m.contatto else ""
            righe.append((m.k, m.data, m.ora_ins, c[0], int(c[1]), m.contatto or 0, testo(referente), m.tipo,
                          testo(m.descrizione),
                          testo(m.note), m.operatore, m.gruppo or "", m.inizio, m.ora,
                          ora_somma(m.ora, DURATA[m.tipo]) if m.ora_fin is None else m.ora_fin, m.stato,
                          m.priorita, m.chiusura, m.ora_chi or 0,
                          m.esito or "", testo(m.note_chi or ""), m.succ_tipo or "", m.dest_succ or 0,
                          m.prec.k if m.prec else 0, m.orig.k if m.orig else 0, m.succ.k if m.succ else 0,
                          int(c[2] or 0), int(c[3] or 0), m.importo or 0))
            utenti += [(m.k, u, 0) for u in m.utenti] + [(m.k, r, 1) for r in m.risorse]
        out.append("CREATE TEMP TABLE DemoTesti (Id INTEGER PRIMARY KEY, Testo TEXT);\n")
        out.append(inserimenti("DemoTesti", ["Id", "Testo"], list(enumerate(testi))))
        colonne = ["K", "Data", "OraIns", "Tp", "Conto", "Contatto", "Referente", "Tipo", "Descrizione", "Note", "Operatore",
                   "Gruppo", "Inizio", "OraIni", "OraFin", "Stato", "Priorita", "Chiusura", "OraChiusura", "Esito",
                   "NoteChiusura", "TipoSucc", "DestSucc", "KA", "KOri", "KSucc", "Agente1", "Agente2", "Importo"]
        out.append("CREATE TEMP TABLE DemoMovimenti (%s);\n" % ", ".join(colonne))
        out.append(inserimenti("DemoMovimenti", colonne, righe))
        out.append(MOVIMENTI_SQL)
        out.append(inserimenti("xcom_MovimentiD", ["KMovimenti", "IdOperatore", "FlTipo"], utenti))
        out.append("-- Attachments of the movements, named by the year of their movement when the demo is made.\n")
        out.append("CREATE TEMP TABLE DemoAllegati (K, KMovimenti, Estensione, Descrizione, Categoria, Sotto);\n")
        out.append(inserimenti("DemoAllegati", ["K", "KMovimenti", "Estensione", "Descrizione", "Categoria", "Sotto"],
                               self.allegati()))
        out.append(ALLEGATI_SQL)
        out.append("-- Cases over chains of movements, numbered by the year of their first movement.\n")
        casi, movimenti_casi = self.pratiche()
        out.append("CREATE TEMP TABLE DemoPratiche (K, KOrigine, Descrizione, Tipo, FlAssocia);\n")
        out.append("CREATE TEMP TABLE DemoPraticheMov (K, KMovimenti PRIMARY KEY);\n")
        out.append(inserimenti("DemoPratiche", ["K", "KOrigine", "Descrizione", "Tipo", "FlAssocia"], casi))
        out.append(inserimenti("DemoPraticheMov", ["K", "KMovimenti"], movimenti_casi))
        out.append(PRATICHE_SQL)
        out.append(LOG_SQL)
        out.append(PRATICHE_STATI_SQL)
        out.append(PRATICHE_ALLEGATI_SQL)
        out.append(FINE)
        return "".join(out)


# The log of data received from the agents' handhelds: the last activities of the past week,
# one row whose activity has since been deleted, one of another kind of operation.
LOG_SQL = """-- The received-data log.
INSERT INTO xcom_Log (GUID, Data, Ora, IdDispositivo, IdOperatore, FlTIpoOperazione, Codice)
SELECT printf('DEMO-LOG-%06d', KMovimenti), datetime(date(DataInizio)), printf('%02d%02d00', 8 + KMovimenti % 10,
       KMovimenti % 60), 'PALMARE-0' || (1 + KMovimenti % 3), 'agente' || (1 + KMovimenti % 3), 0,
       CAST(KMovimenti AS TEXT)
FROM (SELECT KMovimenti, DataInizio FROM xcom_Movimenti
      WHERE DataInizio <= datetime(date('now', 'localtime')) AND DataInizio >= datetime(date('now', 'localtime', '-7 days'))
      ORDER BY DataInizio DESC, KMovimenti DESC LIMIT 12);
INSERT INTO xcom_Log (GUID, Data, Ora, IdDispositivo, IdOperatore, FlTIpoOperazione, Codice) VALUES
    ('DEMO-LOG-CANCELLATA', datetime(date('now', 'localtime', '-1 days')), '173000', 'PALMARE-02', 'agente2', 0,
     '99999999'),
    ('DEMO-LOG-SINCRO', datetime(date('now', 'localtime', '-1 days')), '180000', 'PALMARE-02', 'agente2', 1, '');
"""


# The movements from their compact form, through a calendar of every day used. Days from today
# become dates of the day the demo is made, this week's from its Monday; a Saturday becomes the
# Friday before, a Sunday the Monday after (the Friday before from today on, so that nothing done
# moves into the future), which keeps the order of every two dates. The numbers follow the dates
# within each year: the movements are put in that order once, in a table whose keys count them
# (a window function over the movements' whole rows would sort them all).
MOVIMENTI_SQL = """CREATE TEMP TABLE DemoCalendario (Giorno INTEGER PRIMARY KEY, Data TEXT, Anno INTEGER);
INSERT INTO DemoCalendario (Giorno, Data, Anno)
WITH RECURSIVE G AS (
    SELECT date('now', 'localtime') AS Oggi,
           date('now', 'localtime', '-' || ((CAST(strftime('%%w', 'now', 'localtime') AS INTEGER) + 6) %% 7)
                || ' days') AS Lunedi),
N(Giorno) AS (SELECT -%(passato)d UNION ALL SELECT Giorno + 1 FROM N WHERE Giorno < %(futuro)d),
Giorni AS (
    SELECT N.Giorno, date(G.Oggi, N.Giorno || ' days') AS X FROM N, G
    UNION ALL
    SELECT %(settimana)d + N.Giorno, date(G.Lunedi, N.Giorno || ' days') FROM N, G WHERE N.Giorno BETWEEN 0 AND 13),
Piegati AS (SELECT Giorno, CASE WHEN strftime('%%w', X) = '6' THEN date(X, '-1 days')
            WHEN strftime('%%w', X) = '0' AND X < G.Oggi THEN date(X, '+1 days')
            WHEN strftime('%%w', X) = '0' THEN date(X, '-2 days') ELSE X END AS Data FROM Giorni, G)
SELECT Giorno, datetime(Data), CAST(strftime('%%Y', Data) AS INTEGER) FROM Piegati;
CREATE TEMP TABLE DemoOrdine (N INTEGER PRIMARY KEY, K INTEGER, Anno INTEGER);
INSERT INTO DemoOrdine (K, Anno)
SELECT M.K, CD.Anno FROM DemoMovimenti M JOIN DemoCalendario CD ON CD.Giorno = M.Data ORDER BY CD.Anno, CD.Data, M.K;
CREATE TEMP TABLE DemoNumeri (K INTEGER PRIMARY KEY, Numero INTEGER);
INSERT INTO DemoNumeri (K, Numero)
SELECT O.K, O.N - P.Primo + 1 FROM DemoOrdine O
JOIN (SELECT Anno, MIN(N) AS Primo FROM DemoOrdine GROUP BY Anno) P ON P.Anno = O.Anno;
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, DataUltMod, OraIns, IdContoTp, IdConto, IdContatto,
    Referente, IdTipoAttivita, IdTipologiaAtt, IdGruppoAttivita, Descrizione, Note, IdOperatore, IdGruppo,
    DataInizio, OraIni, DataFine, OraFin, FlStato, FlPriorita, DataChiusura, OraChiusura, IdOperatoreChi,
    IdTipoEsito, NoteChiusura, IdTipoAttivitaSucc, FlTipoDestAttSucc, KMovimentiA, KMovimentiOri, KMovimentiSucc,
    IdAgente1, IdAgente2, Importo, IdDivisa, NrChiamate)
SELECT M.K, CD.Anno, NU.Numero, CD.Data,
    COALESCE(CC.Data, CD.Data), M.OraIns, M.Tp, printf('%%08d', M.Conto), M.Contatto, F.Testo, M.Tipo,
    T.IdTipologiaAtt, T.IdGruppo, D.Testo, N.Testo, M.Operatore, M.Gruppo, CI.Data, M.OraIni, CI.Data, M.OraFin,
    M.Stato, M.Priorita, CC.Data, M.OraChiusura, CASE WHEN M.Chiusura IS NULL THEN 0 ELSE M.Operatore END,
    M.Esito, C.Testo, M.TipoSucc, M.DestSucc, M.KA, M.KOri, M.KSucc,
    CASE WHEN M.Agente1 > 0 THEN printf('%%03d', M.Agente1) ELSE '' END,
    CASE WHEN M.Agente2 > 0 THEN printf('%%03d', M.Agente2) ELSE '' END, M.Importo,
    CASE WHEN M.Importo > 0 THEN 'EUR' ELSE '' END, CASE WHEN M.KA > 0 THEN 1 ELSE 0 END
FROM DemoMovimenti M
JOIN DemoCalendario CD ON CD.Giorno = M.Data
JOIN DemoNumeri NU ON NU.K = M.K
JOIN DemoCalendario CI ON CI.Giorno = M.Inizio
LEFT JOIN DemoCalendario CC ON CC.Giorno = M.Chiusura
JOIN xcom_TipoAttivita T ON T.IdTipoAttivita = M.Tipo
JOIN DemoTesti D ON D.Id = M.Descrizione
JOIN DemoTesti N ON N.Id = M.Note
JOIN DemoTesti C ON C.Id = M.NoteChiusura
JOIN DemoTesti F ON F.Id = M.Referente
ORDER BY M.K;
DROP TABLE DemoMovimenti;
DROP TABLE DemoTesti;
DROP TABLE DemoCalendario;
DROP TABLE DemoOrdine;
DROP TABLE DemoNumeri;
""" % {"settimana": SETTIMANA, "passato": GIORNI_PASSATI + 20, "futuro": GIORNI_FUTURI + 10}

# The names follow the layout of the attachments' folders: "ATT", the year of the movement's date
# (the folder's year) and the year's number in eight digits; the link date is the movement's.
ALLEGATI_SQL = """INSERT INTO xcom_MovimentiAll (KAllegato, KMovimenti, DsAllegato, Descrizione, Data, FlOrigine,
    IdCategoria, IdSottoCategoria)
SELECT A.K, A.KMovimenti, 'ATT' || strftime('%Y', M.Data) ||
    printf('%08d', ROW_NUMBER() OVER (PARTITION BY strftime('%Y', M.Data) ORDER BY M.Data, A.K)) || '.' || A.Estensione,
    A.Descrizione, M.Data, 0, A.Categoria, A.Sotto
FROM DemoAllegati A JOIN xcom_Movimenti M ON M.KMovimenti = A.KMovimenti
ORDER BY A.K;
DROP TABLE DemoAllegati;
"""

# A case is open while one of its movements is; closed on its last closing, by its opener.
PRATICHE_SQL = """INSERT INTO xcom_Pratiche (AnnoPra, NumeroPra, KPratica, DsPratica, FlStatoPra, IdOperatore, Data,
    OraIns, DataChiusura, IdOperatoreChi, DataPrev, IdContoTp, IdConto, IdDestinazione, IdTipoPra, FlAssocia,
    IdAgente1, IdAgente2)
SELECT CAST(strftime('%Y', M.Data) AS INTEGER),
    ROW_NUMBER() OVER (PARTITION BY strftime('%Y', M.Data) ORDER BY M.Data, P.K), P.K, P.Descrizione,
    CASE WHEN A.Aperti > 0 THEN 0 ELSE 1 END, M.IdOperatore, M.Data, M.OraIns,
    CASE WHEN A.Aperti > 0 THEN NULL ELSE A.Chiusura END, CASE WHEN A.Aperti > 0 THEN 0 ELSE M.IdOperatore END,
    datetime(M.DataInizio, '+30 days'), M.IdContoTp, M.IdConto, M.IdDestinazione, P.Tipo, P.FlAssocia,
    M.IdAgente1, M.IdAgente2
FROM DemoPratiche P
JOIN xcom_Movimenti M ON M.KMovimenti = P.KOrigine
JOIN (SELECT PM.K, SUM(CASE WHEN X.FlStato IN (1, 3) THEN 0 ELSE 1 END) AS Aperti, MAX(X.DataChiusura) AS Chiusura
      FROM DemoPraticheMov PM JOIN xcom_Movimenti X ON X.KMovimenti = PM.KMovimenti GROUP BY PM.K) A ON A.K = P.K
ORDER BY P.K;
UPDATE xcom_Movimenti SET
    AnnoPra = (SELECT C.AnnoPra FROM DemoPraticheMov PM JOIN xcom_Pratiche C ON C.KPratica = PM.K
               WHERE PM.KMovimenti = xcom_Movimenti.KMovimenti),
    NumeroPra = (SELECT C.NumeroPra FROM DemoPraticheMov PM JOIN xcom_Pratiche C ON C.KPratica = PM.K
                 WHERE PM.KMovimenti = xcom_Movimenti.KMovimenti)
WHERE KMovimenti IN (SELECT KMovimenti FROM DemoPraticheMov);
DROP TABLE DemoPraticheMov;
DROP TABLE DemoPratiche;
"""

# Some cases suspended or cancelled, and a few requests of the same accounts with no activity yet.
PRATICHE_STATI_SQL = """UPDATE xcom_Pratiche SET FlStatoPra = 2 WHERE FlStatoPra = 0 AND KPratica % 10 = 3;
UPDATE xcom_Pratiche SET FlStatoPra = 3, DataChiusura = datetime(Data, '+5 days'), IdOperatoreChi = IdOperatore
WHERE KPratica % 10 = 7;
CREATE TEMP TABLE DemoRichieste AS
SELECT P.*, ROW_NUMBER() OVER (ORDER BY P.KPratica) AS R,
    ROW_NUMBER() OVER (PARTITION BY P.AnnoPra ORDER BY P.KPratica) AS RA,
    (SELECT MAX(X.NumeroPra) FROM xcom_Pratiche X WHERE X.AnnoPra = P.AnnoPra) AS UltimoAnno,
    (SELECT MAX(KPratica) FROM xcom_Pratiche) AS Ultima
FROM xcom_Pratiche P WHERE P.KPratica <= 4;
INSERT INTO xcom_Pratiche (AnnoPra, NumeroPra, KPratica, DsPratica, FlStatoPra, IdOperatore, Data, OraIns,
    DataPrev, IdContoTp, IdConto, IdDestinazione, IdTipoPra, FlAssocia, IdAgente1, IdAgente2)
SELECT AnnoPra, UltimoAnno + RA, Ultima + R, 'Richiesta in attesa di presa in carico', 0, IdOperatore,
    datetime(Data, '+1 days'), 9.3, datetime(Data, '+20 days'), IdContoTp, IdConto, IdDestinazione, IdTipoPra, 0,
    IdAgente1, IdAgente2
FROM DemoRichieste ORDER BY R;
DROP TABLE DemoRichieste;
"""

# Documents of a few cases of their own (a closed one, open ones, a request with no activity yet),
# in the cases' folders. They take the attachments' numbers of the case's year after those of the
# movements, as the attachments' counter hands them out.
PRATICHE_ALLEGATI_SQL = """-- The cases' own attachments.
CREATE TEMP TABLE DemoAllegatiPra (N INTEGER, R INTEGER, Estensione TEXT, Descrizione TEXT, Categoria TEXT,
    Sotto TEXT);
INSERT INTO DemoAllegatiPra (N, R, Estensione, Descrizione, Categoria, Sotto) VALUES
    (1, 1, 'pdf', 'Contratto della pratica', 'CONTR', ''),
    (2, 1, 'txt', 'Cronologia della pratica', 'DOC', 'VERB'),
    (3, 2, 'pdf', 'Preventivo riepilogativo', 'OFF', 'OFFCOM'),
    (4, 3, 'txt', 'Richiesta del cliente', 'DOC', ''),
    (5, 4, 'pdf', 'Documentazione fotografica', 'FOTO', 'CANT'),
    (6, 5, 'txt', 'Richiesta del cliente', 'DOC', '');
CREATE TEMP TABLE DemoPraticheAll AS
SELECT P.KPratica, P.AnnoPra, P.Data, ROW_NUMBER() OVER (ORDER BY P.Q, P.KPratica) AS R
FROM (SELECT X.*, CASE WHEN X.FlStatoPra = 1 THEN 0 WHEN X.FlStatoPra = 0 AND EXISTS (SELECT 1 FROM xcom_Movimenti M
          WHERE M.AnnoPra = X.AnnoPra AND M.NumeroPra = X.NumeroPra) THEN 1 ELSE 2 END AS Q,
          ROW_NUMBER() OVER (PARTITION BY CASE WHEN X.FlStatoPra = 1 THEN 0 WHEN X.FlStatoPra = 0 AND EXISTS (
          SELECT 1 FROM xcom_Movimenti M WHERE M.AnnoPra = X.AnnoPra AND M.NumeroPra = X.NumeroPra) THEN 1 ELSE 2 END
          ORDER BY X.KPratica DESC) AS QR
      FROM xcom_Pratiche X WHERE X.FlStatoPra IN (0, 1)) P
WHERE P.QR <= 2;
CREATE TEMP TABLE DemoAllegatiPraNomi AS
SELECT A.N, P.KPratica, P.Data, A.Estensione, A.Descrizione, A.Categoria, A.Sotto,
    'PRA' || P.AnnoPra || printf('%08d', COALESCE((SELECT MAX(CAST(substr(X.DsAllegato, 8, 8) AS INTEGER))
        FROM xcom_MovimentiAll X WHERE substr(X.DsAllegato, 4, 4) = CAST(P.AnnoPra AS TEXT)), 0) +
        ROW_NUMBER() OVER (PARTITION BY P.AnnoPra ORDER BY A.N)) || '.' || A.Estensione AS Nome,
    (SELECT MAX(KAllegato) FROM xcom_MovimentiAll) + A.N AS K
FROM DemoAllegatiPra A JOIN DemoPraticheAll P ON P.R = A.R;
INSERT INTO xcom_MovimentiAll (KAllegato, KMovimenti, DsAllegato, Descrizione, Data, FlOrigine, IdCategoria,
    IdSottoCategoria)
SELECT K, KPratica, Nome, Descrizione, Data, 2, Categoria, Sotto FROM DemoAllegatiPraNomi ORDER BY N;
DROP TABLE DemoAllegatiPraNomi;
DROP TABLE DemoPraticheAll;
DROP TABLE DemoAllegatiPra;
"""

FINE = """-- The other dates from days before today.
UPDATE xcom_Lead SET DataCreazione = datetime(date('now', 'localtime', DataCreazione || ' days'));
UPDATE Contatti SET DataCreazione = datetime(date('now', 'localtime', DataCreazione || ' days'))
WHERE IdContoTp = 'LE';
UPDATE xcom_DatiAggCFP SET xcomDataCre = datetime(date('now', 'localtime', xcomDataCre || ' days')),
    xcomDataPrivacy = %(giornoPrivacy)s,
    xcomDataMail = %(giornoMail)s, xcomDataFax = %(giornoFax)s, xcomDataTeleM = %(giornoTeleM)s,
    xcomDataSms = %(giornoSms)s;
UPDATE xcom_DatiAggCont SET xcomDataCre = datetime(date('now', 'localtime', xcomDataCre || ' days'));
UPDATE xcom_DatiAssCFP SET Data = datetime(date('now', 'localtime', Data || ' days'));
UPDATE xcom_DatiInfoCFP SET Data = datetime(date('now', 'localtime', Data || ' days'));
UPDATE xcom_Appunti SET Data = datetime(date('now', 'localtime', Data || ' days')),
    DataSca = datetime(date('now', 'localtime', DataSca || ' days')),
    DataChi = CASE WHEN DataChi IS NULL THEN NULL ELSE datetime(date('now', 'localtime', DataChi || ' days')) END;
UPDATE xcom_StoricoInvio SET Data = datetime(date('now', 'localtime', Data || ' days'));
UPDATE xcom_ListaInvioT SET DataCreazione = datetime(date('now', 'localtime', DataCreazione || ' days')),
    DataModifica = datetime(date('now', 'localtime', DataCreazione || ' days'));
-- The login users' to-dos of the day the demo is made, of the days before and of the days after, on
-- that very day (never moved off a weekend), so that today's list is never empty. The agent's are
-- on the agent's own customers.
CREATE TEMP TABLE DemoToDo (N INTEGER, Operatore INTEGER, Tipo TEXT, Giorno INTEGER, Ora REAL, Descrizione TEXT);
INSERT INTO DemoToDo (N, Operatore, Tipo, Giorno, Ora, Descrizione) VALUES
(1, 1, 'TEL', -3, 9.30, 'Richiamare per il rinnovo del contratto'),
(2, 1, 'TM', 0, 10.00, 'Campagna telefonica nuova gamma'),
(3, 1, 'RICH', 0, 15.30, 'Richiamo offerta di manutenzione'),
(4, 1, 'TM', 5, 11.00, 'Campagna telefonica nuova gamma'),
(5, 2, 'TEL', -2, 9.00, 'Sentire il cliente per il riordino'),
(6, 2, 'TM', 0, 9.30, 'Campagna telefonica nuova gamma'),
(7, 2, 'OFF', 0, 16.00, 'Inviare offerta aggiornata'),
(8, 2, 'TM', 6, 10.30, 'Campagna telefonica nuova gamma');
CREATE TEMP TABLE DemoUltimi AS
SELECT (SELECT MAX(KMovimenti) FROM xcom_Movimenti) AS K, Anno, MAX(Numero) AS Numero FROM xcom_Movimenti
GROUP BY Anno;
-- Days before today off a weekend go back to its Friday, days after it on to its Monday; each was
-- made the day before it started, or yesterday.
CREATE TEMP TABLE DemoToDoGiorni AS
SELECT D.*, CASE WHEN D.Giorno < 0 AND strftime('%%w', X) = '6' THEN date(X, '-1 days')
                 WHEN D.Giorno < 0 AND strftime('%%w', X) = '0' THEN date(X, '-2 days')
                 WHEN D.Giorno > 0 AND strftime('%%w', X) = '6' THEN date(X, '+2 days')
                 WHEN D.Giorno > 0 AND strftime('%%w', X) = '0' THEN date(X, '+1 days') ELSE X END AS Giorno0
FROM (SELECT *, date('now', 'localtime', Giorno || ' days') AS X FROM DemoToDo) D;
CREATE TEMP TABLE DemoToDoClienti AS
SELECT 1 AS Operatore, IdConto, ROW_NUMBER() OVER (ORDER BY IdConto) AS R FROM Clienti
UNION ALL SELECT 2, IdConto, ROW_NUMBER() OVER (ORDER BY IdConto) FROM Clienti WHERE IdAgente1 = '001';
CREATE TEMP TABLE DemoToDoConti AS
SELECT D.N, D.Operatore, D.Tipo, D.Ora, D.Descrizione, datetime(D.Giorno0) AS Inizio,
    datetime(date(MIN(D.Giorno0, date('now', 'localtime')), '-1 days')) AS Creato,
    (SELECT C.IdConto FROM DemoToDoClienti C WHERE C.Operatore = D.Operatore AND C.R = 7 * D.N) AS Conto
FROM DemoToDoGiorni D;
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, DataUltMod, OraIns, IdContoTp, IdConto, IdTipoAttivita,
    IdTipologiaAtt, IdGruppoAttivita, Descrizione, IdOperatore, DataInizio, OraIni, DataFine, OraFin, FlStato,
    IdTipoAttivitaSucc, IdAgente1, IdAgente2)
SELECT (SELECT MAX(K) FROM DemoUltimi) + D.N, CAST(strftime('%%Y', D.Creato) AS INTEGER),
    COALESCE((SELECT U.Numero FROM DemoUltimi U WHERE U.Anno = CAST(strftime('%%Y', D.Creato) AS INTEGER)), 0) +
    ROW_NUMBER() OVER (PARTITION BY strftime('%%Y', D.Creato) ORDER BY D.Creato, D.N),
    D.Creato, D.Creato, 8.45, 'CL', D.Conto, D.Tipo,
    T.IdTipologiaAtt, T.IdGruppo, D.Descrizione, D.Operatore, D.Inizio, D.Ora, D.Inizio, D.Ora, 0,
    T.IdTipoAttivitaSucc, C.IdAgente1, C.IdAgente2
FROM DemoToDoConti D
JOIN xcom_TipoAttivita T ON T.IdTipoAttivita = D.Tipo
JOIN Clienti C ON C.IdConto = D.Conto;
INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore, FlTipo)
SELECT (SELECT MAX(K) FROM DemoUltimi) + D.N, D.Operatore, 0 FROM DemoToDoConti D;
DROP TABLE DemoToDoConti;
DROP TABLE DemoToDoGiorni;
DROP TABLE DemoToDoClienti;
DROP TABLE DemoUltimi;
DROP TABLE DemoToDo;
-- The protocol of each year stands at its last number, the counters at the last key.
INSERT INTO xcom_Progressivi (TipoNumero, Anno, Numero)
SELECT 0, Anno, MAX(Numero) FROM xcom_Movimenti GROUP BY Anno;
-- Counter kind 1 of each year stands at the last attachment file named in it.
INSERT INTO xcom_Progressivi (TipoNumero, Anno, Numero)
SELECT 1, CAST(substr(DsAllegato, 4, 4) AS INTEGER), MAX(CAST(substr(DsAllegato, 8, 8) AS INTEGER))
FROM xcom_MovimentiAll GROUP BY substr(DsAllegato, 4, 4);
INSERT INTO xcom_Progressivi (TipoNumero, Anno, Numero)
SELECT 3, AnnoPra, MAX(NumeroPra) FROM xcom_Pratiche GROUP BY AnnoPra;
INSERT OR REPLACE INTO Contatori (Tabella, Contatore)
SELECT 'xcom_Movimenti', MAX(KMovimenti) FROM xcom_Movimenti
UNION ALL SELECT 'xcom_Pratiche', MAX(KPratica) FROM xcom_Pratiche
UNION ALL SELECT 'xcom_MovimentiAll', MAX(KAllegato) FROM xcom_MovimentiAll
UNION ALL SELECT 'xcom_DatiAssCFP', MAX(KDettaglio) FROM xcom_DatiAssCFP
UNION ALL SELECT 'xcom_DatiInfoCFP', MAX(KDettaglio) FROM xcom_DatiInfoCFP
UNION ALL SELECT 'xcom_DatiConcCFP', MAX(KDettaglio) FROM xcom_DatiConcCFP
UNION ALL SELECT 'xcom_Appunti', MAX(KConta) FROM xcom_Appunti
UNION ALL SELECT 'xcom_ListaInvioR', MAX(KConta) FROM xcom_ListaInvioR
UNION ALL SELECT 'xcom_StoricoInvio', MAX(KInvioT) FROM xcom_StoricoInvio
UNION ALL SELECT 'xcom_Lead_LE', MAX(CAST(IdConto AS INTEGER)) FROM xcom_Lead;
-- Leads speak the company's languages, as its customers do: mostly Italian, a few English.
UPDATE xcom_Lead SET IdLingua = CASE WHEN CAST(IdConto AS INTEGER) %% 15 = 0 THEN 4 ELSE 1 END;
-- Leads that share a phone with a customer, an e-mail with a provisional customer and a VAT number
-- with a customer, so that a new lead typing them is warned.
UPDATE xcom_Lead SET Telefono1 = (SELECT Telefono1 FROM Clienti WHERE Telefono1 <> '' ORDER BY IdConto LIMIT 1)
WHERE IdConto = '00000002';
UPDATE xcom_Lead SET EMail = (SELECT EMail FROM ClientiProvv WHERE EMail <> '' ORDER BY IdConto LIMIT 1)
WHERE IdConto = '00000003';
UPDATE xcom_Lead SET PartitaIVA = (SELECT PartitaIVA FROM Clienti WHERE PartitaIVA <> '' ORDER BY IdConto LIMIT 1),
IdMastro = '0200', IdPagamento = 'RD' WHERE IdConto = '00000004';
-- A lead with a destination, as a customer would have (its delivery addresses come with the accounts).
INSERT OR IGNORE INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, RagioneSociale, Indirizzo, IdCap, Localita, IdProvincia,
                          IdNazione)
SELECT 'LE', IdConto, 1, RagioneSociale || ' - magazzino', Indirizzo, IdCap, Localita, IdProvincia, 'IT'
FROM xcom_Lead WHERE IdConto = '00000001';
""" % dict({"settimana": SETTIMANA}, **{
    "giorno" + c: "CASE WHEN xcomData%s IS NULL THEN NULL ELSE datetime(date('now', 'localtime', xcomData%s || ' days')) "
                  "END" % (c, c) for c in ("Privacy", "Mail", "Fax", "TeleM", "Sms")})


def main():
    g = GeneratoreCRM()
    g.genera()
    qui = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(qui, "..", "resources", "demo", "crm.sql"), "w", encoding="utf-8", newline="\n") as f:
        f.write(g.script())


if __name__ == "__main__":
    main()
