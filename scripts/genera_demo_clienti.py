#!/usr/bin/env python3
"""Writes the demo company's accounts: resources/demo/clienti.sql and the dictionary's descriptors
of their tables (resources/dictionary/<table>.deft).

The accounts take the suite's layout: customers (Clienti, kind "CL"), suppliers (Fornitori, "FO"),
provisional customers and suppliers (ClientiProvv "CP", FornitoriProvv "FP"), the destinations of
every kind of account (Destinazioni) and their contact persons (Contatti); beside them the
customers' balances (SaldiCliFor, with the credit limit), the agents (Agenti) and the account
states (StatoConti) the accounts point to, and the code counters past every code. Codes have eight
digits.

Fixed seeds and fixed lists, so that every machine gets the same demo. The customers come from
the first random stream exactly as they always did (names, addresses, VAT numbers and tax codes,
notes); everything added since draws from streams of its own, so adding never changes them.
Dates of creation and change are written as days before the day the demo is made and turned into
dates at the end of the script, so the newest accounts are always recent.
Run it again after a change and raise the demo version (shell/demo.h) in the same commit.
Persons get a valid tax code (codice fiscale), companies and public bodies a valid VAT number
(partita IVA) that is also their tax code.
"""
import os
import random
import unicodedata

SEED = 20240611
NUMERO_CLIENTI = 3000
RIGHE_PER_INSERT = 250

MASCHI = """Marco Luca Giuseppe Giovanni Antonio Francesco Alessandro Andrea Matteo Lorenzo Davide
Simone Federico Riccardo Stefano Paolo Roberto Massimo Fabio Claudio Sergio Mario Luigi Pietro
Enrico Carlo Daniele Emanuele Nicolò Tommaso Gabriele Filippo Michele Vincenzo Salvatore Domenico
Raffaele Angelo Gianluca Alberto Maurizio Franco Bruno Giorgio Walter Ugo Ettore""".split()
FEMMINE = """Maria Anna Giulia Francesca Chiara Sara Laura Valentina Alessandra Elena Silvia Martina
Federica Roberta Paola Elisa Giorgia Cristina Monica Barbara Simona Daniela Claudia Serena Ilaria
Beatrice Alice Aurora Sofia Camilla Marta Lucia Rosa Angela Teresa Patrizia Carla Luisa Irene
Noemi Emma Ginevra Caterina Rita""".split()
COGNOMI = """Rossi Russo Ferrari Esposito Bianchi Romano Colombo Ricci Marino Greco Bruno Gallo
Conti De_Luca Mancini Costa Giordano Rizzo Lombardi Moretti Barbieri Fontana Santoro Mariani Rinaldi
Caruso Ferrara Galli Martini Leone Longo Gentile Martinelli Vitale Lombardo Serra Coppola De_Santis
D'Angelo Marchetti Parisi Villa Conte Ferraro Ferri Fabbri Bianco Marini Grasso Valentini Messina
Sala De_Angelis Gatti Pellegrini Palumbo Sanna Farina Rizzi Monti Cattaneo Morelli Amato Silvestri
Mazza Testa Grassi Pellegrino Carbone Giuliani Benedetti Barone Rossetti Caputo Montanari Guerra
Palmieri Bernardi Martino Fiore De_Rosa Ferretti Bellini Basile Riva Donati Piras Vitali Battaglia
Sartori Neri Costantini Milani Pagano Ruggiero Sorrentino D'Amico Orlando Damico Negri Zanetti
Bassi Fumagalli Brambilla Zanella Bortolotti Cavalli Pace Tedesco Sorrenti Bonetti""".split()
COGNOMI = [c.replace('_', ' ') for c in COGNOMI]

# Town, CAP, province, cadastral code, telephone prefix.
COMUNI = [
    ("Milano", "20121", "MI", "F205", "02"), ("Roma", "00184", "RM", "H501", "06"),
    ("Torino", "10121", "TO", "L219", "011"), ("Napoli", "80121", "NA", "F839", "081"),
    ("Bologna", "40121", "BO", "A944", "051"), ("Firenze", "50122", "FI", "D612", "055"),
    ("Genova", "16121", "GE", "D969", "010"), ("Venezia", "30121", "VE", "L736", "041"),
    ("Verona", "37121", "VR", "L781", "045"), ("Padova", "35121", "PD", "G224", "049"),
    ("Bergamo", "24121", "BG", "A794", "035"), ("Brescia", "25121", "BS", "B157", "030"),
    ("Bari", "70121", "BA", "A662", "080"), ("Palermo", "90133", "PA", "G273", "091"),
    ("Catania", "95121", "CT", "C351", "095"), ("Trieste", "34121", "TS", "L424", "040"),
    ("Parma", "43121", "PR", "G337", "0521"), ("Modena", "41121", "MO", "F257", "059"),
    ("Reggio Emilia", "42121", "RE", "H223", "0522"), ("Perugia", "06121", "PG", "G478", "075"),
    ("Ancona", "60121", "AN", "A271", "071"), ("Pescara", "65121", "PE", "G482", "085"),
    ("Cagliari", "09124", "CA", "B354", "070"), ("Trento", "38122", "TN", "L378", "0461"),
    ("Bolzano", "39100", "BZ", "A952", "0471"), ("Udine", "33100", "UD", "L483", "0432"),
    ("Como", "22100", "CO", "C933", "031"), ("Varese", "21100", "VA", "L682", "0332"),
    ("Monza", "20900", "MB", "F704", "039"), ("Lecco", "23900", "LC", "E507", "0341"),
    ("Pavia", "27100", "PV", "G388", "0382"), ("Cremona", "26100", "CR", "D150", "0372"),
    ("Mantova", "46100", "MN", "E897", "0376"), ("Vicenza", "36100", "VI", "L840", "0444"),
    ("Treviso", "31100", "TV", "L407", "0422"), ("Rimini", "47921", "RN", "H294", "0541"),
    ("Ravenna", "48121", "RA", "H199", "0544"), ("Ferrara", "44121", "FE", "D548", "0532"),
    ("Piacenza", "29121", "PC", "G535", "0523"), ("Livorno", "57123", "LI", "E625", "0586"),
    ("Pisa", "56125", "PI", "G702", "050"), ("Lucca", "55100", "LU", "E715", "0583"),
    ("Siena", "53100", "SI", "I726", "0577"), ("Arezzo", "52100", "AR", "A390", "0575"),
    ("Salerno", "84121", "SA", "H703", "089"), ("Lecce", "73100", "LE", "E506", "0832"),
    ("Taranto", "74121", "TA", "L049", "099"), ("Messina", "98122", "ME", "F158", "090"),
    ("Sassari", "07100", "SS", "I452", "079"), ("Aosta", "11100", "AO", "A326", "0165"),
    ("Novara", "28100", "NO", "F952", "0321"), ("Alessandria", "15121", "AL", "A182", "0131"),
    ("Cuneo", "12100", "CN", "D205", "0171"), ("Asti", "14100", "AT", "A479", "0141"),
    ("Latina", "04100", "LT", "E472", "0773"), ("Viterbo", "01100", "VT", "M082", "0761"),
    ("L'Aquila", "67100", "AQ", "A345", "0862"), ("Potenza", "85100", "PZ", "G942", "0971"),
    ("Cosenza", "87100", "CS", "D086", "0984"), ("Reggio Calabria", "89127", "RC", "H224", "0965"),
    ("Sondrio", "23100", "SO", "I829", "0342"), ("Lodi", "26900", "LO", "E648", "0371"),
    ("Savona", "17100", "SV", "I480", "019"), ("La Spezia", "19121", "SP", "E463", "0187"),
    ("Pordenone", "33170", "PN", "G888", "0434"), ("Belluno", "32100", "BL", "A757", "0437"),
    ("Rovigo", "45100", "RO", "H620", "0425"), ("Forlì", "47121", "FC", "D704", "0543"),
    ("Pesaro", "61121", "PU", "G479", "0721"), ("Macerata", "62100", "MC", "E783", "0733"),
    ("Terni", "05100", "TR", "L117", "0744"), ("Grosseto", "58100", "GR", "E202", "0564"),
    ("Prato", "59100", "PO", "G999", "0574"), ("Caserta", "81100", "CE", "B963", "0823"),
    ("Foggia", "71121", "FG", "D643", "0881"), ("Catanzaro", "88100", "CZ", "C352", "0961"),
    ("Siracusa", "96100", "SR", "I754", "0931"), ("Trapani", "91100", "TP", "L331", "0923"),
    ("Saronno", "21047", "VA", "I441", "02"), ("Sesto San Giovanni", "20099", "MI", "I690", "02"),
    ("Legnano", "20025", "MI", "E514", "0331"), ("Carpi", "41012", "MO", "B819", "059"),
    ("Sassuolo", "41049", "MO", "I462", "0536"), ("Bassano del Grappa", "36061", "VI", "A703", "0424"),
    ("Cantù", "22063", "CO", "B639", "031"), ("Faenza", "48018", "RA", "D458", "0546"),
]
STRADE = """Roma Garibaldi Mazzini Cavour Dante_Alighieri Giuseppe_Verdi Vittorio_Emanuele_II XX_Settembre
IV_Novembre Matteotti Gramsci Leopardi Manzoni Marconi Volta Galilei Carducci Pascoli Puccini Rossini
Dei_Mille della_Repubblica della_Libertà dell'Industria dell'Artigianato del_Lavoro San_Francesco
Santa_Maria Colombo Milano Torino Venezia Trieste Fiume Po Adige delle_Rose dei_Tigli dei_Pini
Kennedy Moro Don_Minzoni Battisti Oberdan Nazionale Provinciale_Nord""".split()
STRADE = [s.replace('_', ' ') for s in STRADE]
TIPI_STRADA = ["Via"] * 8 + ["Viale", "Piazza", "Corso", "Largo", "Vicolo", "Strada"]

SETTORI = ["Costruzioni", "Impianti Elettrici", "Trasporti", "Ferramenta", "Arredamenti", "Tipografia",
           "Meccanica", "Carpenteria", "Informatica", "Alimentari", "Ceramiche", "Serramenti",
           "Idraulica", "Autoricambi", "Elettronica", "Logistica", "Forniture Ufficio", "Plastica",
           "Tessuti", "Calzature", "Vini", "Caseificio", "Edilizia", "Giardinaggio", "Ottica",
           "Consulenze", "Studio Tecnico", "Pulizie", "Vernici", "Imballaggi"]
FORME = ["S.r.l.", "S.r.l.", "S.r.l.", "S.p.A.", "S.n.c.", "S.a.s.", "S.r.l.s.", "& C. S.n.c.", "Soc. Coop."]
FANTASIA = ["Alfa", "Delta", "Nord", "Sud", "Adriatica", "Tirrena", "Padana", "Alpina", "Europa",
            "Italia", "Stella", "Orizzonte", "Futura", "Nuova", "Centro", "Ponte", "Aurora", "Sole"]
ENTI = ["Comune di {c}", "Provincia di {c}", "Azienda Sanitaria Locale di {c}", "Istituto Comprensivo {c} {n}",
        "Camera di Commercio di {c}", "Consorzio di Bonifica di {c}", "Università degli Studi di {c}",
        "Azienda Servizi Municipalizzati {c}"]
DATI_AGGIUNTIVI = ["c/o Amministrazione", "Ufficio acquisti", "Sede legale", "Magazzino merci",
                   "Stabilimento 2", "Ufficio tecnico", "Piano terra, scala B", "Zona industriale"]
NOTE = [
    ("Pagamento a 60 giorni data fattura.", "Consegna solo al mattino, dalle 8 alle 12."),
    ("Cliente storico: applicare il listino 2.", "Chiedere sempre la conferma d'ordine scritta."),
    ("Referente: ufficio amministrazione.", "Inviare le fatture anche via PEC."),
    ("Scarico merci con sponda idraulica.", "Preavvisare il magazzino 24 ore prima."),
    ("Fido in revisione.", "Nessuna nuova fornitura senza l'approvazione della direzione."),
    ("Sconto \"fedeltà\" concordato in fiera.", "Valido fino a fine anno."),
]

MESI = "ABCDEHLMPRST"
DISPARI = {**{str(i): v for i, v in enumerate([1, 0, 5, 7, 9, 13, 15, 17, 19, 21])},
           **dict(zip("ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                      [1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23]))}


def lettere(testo):
    testo = unicodedata.normalize("NFD", testo.upper())
    return "".join(c for c in testo if "A" <= c <= "Z")


def parte_cognome(cognome):
    l = lettere(cognome)
    cons = [c for c in l if c not in "AEIOU"]
    voc = [c for c in l if c in "AEIOU"]
    return ("".join(cons + voc) + "XXX")[:3]


def parte_nome(nome):
    l = lettere(nome)
    cons = [c for c in l if c not in "AEIOU"]
    voc = [c for c in l if c in "AEIOU"]
    if len(cons) >= 4:
        return cons[0] + cons[2] + cons[3]
    return ("".join(cons + voc) + "XXX")[:3]


def carattere_controllo(quindici):
    somma = 0
    for i, c in enumerate(quindici):
        somma += DISPARI[c] if i % 2 == 0 else (int(c) if c.isdigit() else ord(c) - 65)
    return chr(65 + somma % 26)


def codice_fiscale(cognome, nome, femmina, anno, mese, giorno, belfiore):
    base = (parte_cognome(cognome) + parte_nome(nome) + "%02d" % (anno % 100) + MESI[mese - 1] +
            "%02d" % (giorno + (40 if femmina else 0)) + belfiore)
    return base + carattere_controllo(base)


def partita_iva(progressivo, ufficio):
    dieci = "%07d%03d" % (progressivo, ufficio)
    somma = 0
    for i, c in enumerate(dieci):
        d = int(c)
        if i % 2 == 1:
            d *= 2
            if d > 9:
                d -= 9
        somma += d
    return dieci + str((10 - somma % 10) % 10)


def sql_testo(v):
    if v is None:
        return "NULL"
    return "'" + v.replace("'", "''") + "'"


def telefono(rnd, prefisso):
    if rnd.random() < 0.3:
        return "3%d%d %07d" % (rnd.randint(2, 9), rnd.randint(0, 9), rnd.randint(0, 9999999))
    return "%s %s" % (prefisso, "".join(str(rnd.randint(0, 9)) for _ in range(10 - len(prefisso) - 1 + 1)))


def slug(testo):
    return "".join(c for c in unicodedata.normalize("NFD", testo.lower()) if c.isalnum() and c.isascii())



# ---------------------------------------------------------------------------------------------
# The customers, drawn as they always were: one stream, the same draws in the same order.

def genera_clienti():
    rnd = random.Random(SEED)
    partite_usate = set()
    clienti = []
    for n in range(1, NUMERO_CLIENTI + 1):
        c = {"n": n}
        citta, cap, prov, belfiore, prefisso = rnd.choice(COMUNI)
        tipo = rnd.choices("PAE", weights=[35, 60, 5])[0]
        strada = "%s %s, %d" % (rnd.choice(TIPI_STRADA), rnd.choice(STRADE), rnd.randint(1, 220))
        if rnd.random() < 0.08:
            strada += "/%s" % rnd.choice("ABC")
        dati_agg = rnd.choice(DATI_AGGIUNTIVI) if rnd.random() < 0.12 else None
        piva = cf = None
        if tipo == "P":
            femmina = rnd.random() < 0.5
            nome = rnd.choice(FEMMINE if femmina else MASCHI)
            cognome = rnd.choice(COGNOMI)
            ragione = "%s %s" % (cognome, nome)
            anno, mese, giorno = rnd.randint(1940, 2002), rnd.randint(1, 12), rnd.randint(1, 28)
            nascita = rnd.choice(COMUNI)
            cf = codice_fiscale(cognome, nome, femmina, anno, mese, giorno, nascita[3])
            email = "%s.%s@%s" % (slug(nome), slug(cognome), rnd.choice(["posta.demo.it", "mail.demo.it"]))
            c.update(Sesso="F" if femmina else "M", DataNascita="%04d-%02d-%02d 00:00:00" % (anno, mese, giorno),
                     LuogoNascita=nascita[0], IdProvNascita=nascita[2])
        else:
            while True:
                piva = partita_iva(rnd.randint(1, 9999999), rnd.choice(list(range(1, 101)) + [120, 121]))
                if piva not in partite_usate:
                    partite_usate.add(piva)
                    break
            cf = piva
            if tipo == "A":
                forma = rnd.choice(FORME)
                r = rnd.random()
                if r < 0.4:
                    ragione = "%s %s %s" % (rnd.choice(SETTORI), rnd.choice(COGNOMI), forma)
                elif r < 0.7:
                    ragione = "%s %s %s" % (rnd.choice(FANTASIA), rnd.choice(SETTORI), forma)
                else:
                    ragione = "%s & %s %s" % (rnd.choice(COGNOMI), rnd.choice(COGNOMI), forma)
            else:
                ragione = rnd.choice(ENTI).format(c=citta, n=rnd.randint(1, 9))
            email = "info@%s.demo.it" % slug(ragione.split(" ")[0] + ragione.split(" ")[1])[:30]
        fido = round(rnd.choice([0, 0, 500, 1000, 2500, 5000, 10000, 25000, 50000]) + rnd.choice([0, 0, 0.5, 0.75]), 2)
        sconto = rnd.choice([0, 0, 0, 2.5, 5, 7.5, 10, 15])
        rnd.randint(2008, 2024), rnd.randint(1, 12), rnd.randint(1, 28)  # the old insertion date, now computed
        bloccato = rnd.random() < 0.03
        note = rnd.choice(NOTE) if rnd.random() < 0.25 else None
        tel = telefono(rnd, prefisso)
        c.update(Tipo=tipo, RagioneSociale=ragione, DatiAggiuntivi=dati_agg, Indirizzo=strada, IdCap=cap,
                 Localita=citta, IdProvincia=prov, PartitaIVA=piva, CodiceFiscale=cf, EMail=email, Fido=fido,
                 Sconto1=sconto, Bloccato=bloccato, Note01=note, Prefisso=prefisso,
                 FlPrivato=1 if tipo == "P" else 0, FlEntePubblico=1 if tipo == "E" else 0)
        if tel.startswith("3"):
            c["TelCellulare"] = tel
        else:
            c["Telefono1"] = tel
        clienti.append(c)
    return clienti, partite_usate


# ---------------------------------------------------------------------------------------------
# Layout of the tables: (name, kind, size, label[, options]). Kinds: T text, S small integer,
# I integer, F real, V amount, D date, M memo. Text and numbers are never NULL (empty text, 0);
# an empty date or memo is NULL.

def col(nome, tipo, misura=0, etichetta=None, **opzioni):
    return dict(nome=nome, tipo=tipo, misura=misura, etichetta=etichetta or nome, **opzioni)


def chiave(tipo_conto, etichetta_codice, ricerca=""):
    return [col("IdContoTp", "T", 2, "Tipo conto", default=tipo_conto, richiesto=True),
            col("IdConto", "T", 8, etichetta_codice, richiesto=True, formato=1, ricerca=ricerca)]


def anagrafica(larghezza_piva):
    return [
        col("RagioneSociale", "T", 50, "Ragione sociale", richiesto=True),
        col("DatiAggiuntivi", "T", 50, "Dati aggiuntivi"),
        col("Indirizzo", "T", 50, "Indirizzo"),
        col("Indirizzo2", "T", 50, "Indirizzo (seconda riga)"),
        col("IdCap", "T", 5, "CAP"),
        col("Localita", "T", 50, "Località"),
        col("IdProvincia", "T", 2, "Provincia", ricerca="Province"),
        col("IdNazione", "T", 3, "Nazione", default="IT", ricerca="Nazioni"),
        col("IdIso", "T", 2, "Codice ISO", default="IT"),
        col("PartitaIVA", "T", larghezza_piva, "Partita IVA"),
        col("CodiceFiscale", "T", 16, "Codice fiscale"),
        col("Telefono1", "T", 25, "Telefono"),
        col("Telefono2", "T", 25, "Telefono (2)"),
        col("TelCellulare", "T", 25, "Cellulare"),
        col("TelFax", "T", 25, "Fax"),
        col("Telex", "T", 25, "Telex"),
        col("EMail", "T", 50, "E-mail"),
        col("IndirizzoWEB", "T", 50, "Sito web"),
        col("Referente", "T", 50, "Referente"),
        col("IdStato", "S", 0, "Stato conto"),
        col("DataCreazione", "D", 0, "Data creazione", default="DATE"),
        col("DataObsoleto", "D", 0, "Data obsolescenza"),
        col("Note01", "M", 0, "Note"),
        col("Note02", "M", 0, "Note commerciali"),
        col("NoteSpedizione", "M", 0, "Note di spedizione"),
    ]


COMMERCIALE = [
    col("IdLingua", "S", 0, "Lingua"),
    col("IdBanca", "I", 0, "Banca"),
    col("IdAgenzia", "I", 0, "Agenzia"),
    col("IdPagamento", "T", 3, "Pagamento"),
    col("IdEsclusione", "T", 3, "Esclusione pagamento"),
    col("IdDivisa", "T", 3, "Divisa"),
    col("IdZona", "T", 3, "Zona"),
    col("IdZonaConsegna", "T", 3, "Zona di consegna"),
    col("IdAttivita", "T", 3, "Attività"),
    col("IdAgente1", "T", 3, "Agente 1"),
    col("IdAgente2", "T", 3, "Agente 2"),
    col("IdGruppo", "T", 3, "Gruppo società"),
    col("IdListino", "T", 3, "Listino"),
    col("IdEsenzione", "T", 3, "Esenzione IVA"),
    col("IdSpedizione1", "T", 3, "Spedizioniere 1"),
    col("IdSpedizione2", "T", 3, "Spedizioniere 2"),
    col("IdPorto", "T", 3, "Porto"),
    col("IdCausBolla", "T", 3, "Causale bolla"),
    col("IdCausFattura", "T", 3, "Causale fattura"),
    col("IdCausOrdine", "T", 3, "Causale ordine"),
    col("IdCausPacking", "T", 3, "Causale packing list"),
    col("IdCausOfferta", "T", 3, "Causale offerta"),
    col("IdTipoTrasporto", "S", 0, "Tipo trasporto"),
    col("NumCopieFattura", "S", 0, "Copie fattura"),
    col("NumCopieOrdine", "S", 0, "Copie ordine"),
    col("NumCopiePacking", "S", 0, "Copie packing list"),
    col("NumCopieOfferta", "S", 0, "Copie offerta"),
] + [col("Sconto%d" % i, "F", 0, "Sconto di testa %d" % i, minimo="0", massimo="100") for i in range(1, 6)] + [
    col("ScontoRigo%d" % i, "F", 0, "Sconto di rigo %d" % i, minimo="0", massimo="100") for i in range(1, 6)]

CONTABILE = [
    col("IdMastro", "T", 8, "Mastro"),
    col("FlTipoConto", "S", 0, "Classe conto"),
    col("IdControPartitaTp", "T", 2, "Tipo contropartita"),
    col("IdContropartita", "T", 8, "Contropartita"),
    col("IdContoCEEDare", "T", 8, "Conto CEE dare"),
    col("IdContoCEEAvere", "T", 8, "Conto CEE avere"),
    col("IdContoPresent", "T", 8, "Conto di presentazione"),
    col("CCFornitore", "T", 15, "Conto corrente"),
    col("IdContoAlterTp", "T", 2, "Tipo conto alternativo"),
    col("IdContoAlter", "T", 8, "Conto alternativo"),
    col("IdContoRifTp", "T", 2, "Tipo conto di riferimento"),
    col("IdContoRif", "T", 8, "Conto di riferimento"),
    col("PercSoggIRAP", "F", 0, "% soggetta IRAP"),
    col("PercIndIRPEG", "F", 0, "% indeducibile IRPEG"),
] + [col(n, "S", 0, e) for n, e in [
    ("FlContoIRAP", "Conto IRAP"), ("FlContoIRPEG", "Conto IRPEG"), ("FlGesPartite", "Gestione partite"),
    ("FlDataValuta", "Data valuta"), ("FlDestinazioni", "Destinazione predefinita"), ("FlPercepente", "Percipiente"),
    ("FlEntePubblico", "Ente pubblico"), ("FlRaggEffetti", "Raggruppa effetti"),
    ("FlScadVariabili", "Scadenze variabili"), ("FlStPrezzoBolla", "Prezzo in bolla"),
    ("FlStProdotto", "Stampa prodotto"), ("FlSpeseIncasso", "Spese d'incasso"), ("FlSpeseBolli", "Spese bolli"),
    ("FlSpeseBolliEse", "Spese bolli esenti"), ("FlRipartizione", "Ripartizione"),
    ("FlStatoTrf", "Stato trasferimento"), ("FlRaggFattura", "Raggruppa in fattura"),
    ("FlAttivaBlocco", "Blocco attivo"), ("FlSoggettoRdA", "Soggetto a ritenuta")]]

INTENTO = [
    col("DataLettIntento", "D", 0, "Data lettera d'intento"),
    col("NumLettIntento", "T", 20, "Numero lettera d'intento"),
    col("DataProtIntento", "D", 0, "Data protocollo intento"),
    col("NumProtIntento", "I", 0, "Numero protocollo intento"),
    col("DataScadIntento", "D", 0, "Scadenza lettera d'intento"),
    col("DataRevIntento", "D", 0, "Revoca lettera d'intento"),
    col("DataInizioIntento", "D", 0, "Inizio lettera d'intento"),
]

COLLEGAMENTI = [col("kPostIN", "I", 0, "Memo"), col("kTrasferimento", "I", 0, "Trasferimento")]

PERSONA_E_BANCA = [
    col("FlPrivato", "S", 0, "Privato"),
    col("LuogoNascita", "T", 50, "Luogo di nascita"),
    col("DataNascita", "D", 0, "Data di nascita"),
    col("Sesso", "T", 1, "Sesso", elenco="M=Maschio|F=Femmina", tiporicerca=3),
    col("IdProvNascita", "T", 2, "Provincia di nascita", ricerca="Province"),
    col("IdStatoIBAN", "T", 2, "Paese IBAN"),
    col("CkDgtIBAN", "T", 2, "Controllo IBAN"),
    col("CCFornitoreCIN", "T", 1, "CIN"),
    col("GiornoEsclAgosto", "S", 0, "Giorno escluso in agosto"),
    col("GiornoEsclDicembre", "S", 0, "Giorno escluso in dicembre"),
    col("GiornoFissoPag", "S", 0, "Giorno fisso di pagamento"),
    col("NumCopieBolla", "S", 0, "Copie bolla"),
    col("FlStLottiOrd", "S", 0, "Lotti in ordine"),
    col("DataModifica", "D", 0, "Data modifica"),
]

TABELLE = {}
TABELLE["Clienti"] = (chiave("CL", "Codice cliente", "Clienti") + anagrafica(30) + PERSONA_E_BANCA + [
    col("FlStLottiDdt", "S", 0, "Lotti in bolla"),
    col("FlStLottiFat", "S", 0, "Lotti in fattura"),
    col("IdDestinazioneAmm", "S", 0, "Destinazione amministrativa"),
    col("IdContoBonifici", "T", 8, "Conto per i bonifici"),
    col("IdCausParcellaProforma", "T", 3, "Causale parcella pro forma"),
    col("NumCopieParcellaProform", "S", 0, "Copie parcella pro forma"),
] + COMMERCIALE + CONTABILE + INTENTO + COLLEGAMENTI)
TABELLE["Fornitori"] = (chiave("FO", "Codice fornitore") + anagrafica(30) + PERSONA_E_BANCA + [
    col("IdContoBonifici", "T", 8, "Conto per i bonifici"),
    col("FlDogana", "S", 0, "Spedizioniere doganale"),
    col("IdCausaleOT", "T", 3, "Causale ordine di trasferimento"),
    col("IdCausaleDT", "T", 3, "Causale documento di trasferimento"),
    col("NumCopieOT", "S", 0, "Copie ordine di trasferimento"),
    col("NumCopieDT", "S", 0, "Copie documento di trasferimento"),
    col("IdCausaleFT", "T", 3, "Causale fattura conto lavoro"),
] + COMMERCIALE + CONTABILE + INTENTO + COLLEGAMENTI)
TABELLE["ClientiProvv"] = (chiave("CP", "Codice cliente provvisorio") + anagrafica(30) + COMMERCIALE + CONTABILE +
                           INTENTO + COLLEGAMENTI + [
                               col("IdCliente", "T", 8, "Codice cliente"),
                               col("DataDefStato", "D", 0, "Data definizione")])
TABELLE["FornitoriProvv"] = (chiave("FP", "Codice fornitore provvisorio") + anagrafica(12) + COMMERCIALE +
                             CONTABILE + INTENTO + COLLEGAMENTI + [
                                 col("IdFornitore", "T", 8, "Codice fornitore"),
                                 col("DataDefStato", "D", 0, "Data definizione")])
TABELLE["Destinazioni"] = [
    col("IdContoTp", "T", 2, "Tipo conto", richiesto=True),
    col("IdConto", "T", 8, "Codice conto", richiesto=True),
    col("IdDestinazione", "S", 0, "Progressivo", richiesto=True),
    col("RagioneSociale", "T", 50, "Ragione sociale", richiesto=True),
    col("DatiAggiuntivi", "T", 50, "Dati aggiuntivi"),
    col("Indirizzo", "T", 50, "Indirizzo"),
    col("Indirizzo2", "T", 50, "Indirizzo (seconda riga)"),
    col("IdCap", "T", 5, "CAP"),
    col("Localita", "T", 50, "Località"),
    col("IdProvincia", "T", 2, "Provincia", ricerca="Province"),
    col("IdNazione", "T", 3, "Nazione", default="IT", ricerca="Nazioni"),
    # A destination that is a company of its own keeps its tax data (the sales-force import
    # copies them here); empty otherwise.
    col("PartitaIVA", "T", 30, "Partita IVA"),
    col("CodiceFiscale", "T", 16, "Codice fiscale"),
    col("Telefono1", "T", 25, "Telefono"),
    col("Telefono2", "T", 25, "Telefono (2)"),
    col("TelCellulare", "T", 25, "Cellulare"),
    col("TelFax", "T", 25, "Fax"),
    col("Telex", "T", 25, "Telex"),
    col("EMail", "T", 50, "E-mail"),
    col("IndirizzoWEB", "T", 50, "Sito web"),
    col("Referente", "T", 50, "Referente"),
    col("FlUtilizzo", "S", 0, "Obsoleto"),
    col("DataCreazione", "D", 0, "Data creazione", default="DATE"),
    col("DataObsoleto", "D", 0, "Data obsolescenza"),
    col("FlTipo", "S", 0, "Tipo destinazione", tiporicerca=3,
        elenco="0=Destinazione merce|1=Sede legale|2=Sede amministrativa"),
    col("IdBanca", "I", 0, "Banca"),
    col("IdAgenzia", "I", 0, "Agenzia"),
    col("IdPagamento", "T", 3, "Pagamento"),
    col("IdEsclusione", "T", 3, "Esclusione pagamento"),
    col("IdAttivita", "T", 3, "Attività"),
    col("IdAgente1", "T", 3, "Agente 1"),
    col("IdAgente2", "T", 3, "Agente 2"),
    col("IdDivisa", "T", 3, "Divisa"),
    col("IdListino", "T", 3, "Listino"),
    col("Note", "M", 0, "Note"),
    col("IdZona", "T", 3, "Zona"),
    col("IdZonaConsegna", "T", 3, "Zona di consegna"),
    col("IdSpedizione1", "T", 3, "Spedizioniere 1"),
    col("IdSpedizione2", "T", 3, "Spedizioniere 2"),
    col("IdTipoTrasporto", "S", 0, "Tipo trasporto"),
    col("IdPorto", "T", 3, "Porto"),
    col("NoteSpedizione", "M", 0, "Note di spedizione"),
    col("IdCausBolla", "T", 3, "Causale bolla"),
    col("IdCausFattura", "T", 3, "Causale fattura"),
    col("IdCausOrdine", "T", 3, "Causale ordine"),
    col("IdCausPacking", "T", 3, "Causale packing list"),
    col("NumCopieFattura", "S", 0, "Copie fattura"),
    col("NumCopieOrdine", "S", 0, "Copie ordine"),
    col("NumCopiePacking", "S", 0, "Copie packing list"),
    col("FlInvioDoc", "S", 0, "Invio documenti"),
    col("FlInvioEffetti", "S", 0, "Invio effetti"),
    col("FlStatoTrf", "S", 0, "Stato trasferimento"),
    col("IdDestinazioneAmm", "S", 0, "Destinazione amministrativa"),
    col("IdEsenzione", "T", 3, "Esenzione IVA"),
    col("IdIsoINTRA", "T", 2, "Codice ISO INTRA"),
    col("PartitaIVAINTRA", "T", 12, "Partita IVA INTRA"),
] + COLLEGAMENTI
TABELLE["Contatti"] = [
    col("IdContoTp", "T", 2, "Tipo conto", richiesto=True),
    col("IdConto", "T", 8, "Codice conto", richiesto=True),
    col("Progressivo", "S", 0, "Progressivo", richiesto=True),
    col("RagioneSociale", "T", 50, "Nominativo", richiesto=True),
    col("DatiAggiuntivi", "T", 50, "Dati aggiuntivi"),
    col("Indirizzo", "T", 50, "Indirizzo"),
    col("Indirizzo2", "T", 50, "Indirizzo (seconda riga)"),
    col("IdCap", "T", 5, "CAP"),
    col("Localita", "T", 50, "Località"),
    col("IdProvincia", "T", 2, "Provincia", ricerca="Province"),
    col("IdNazione", "T", 3, "Nazione", ricerca="Nazioni"),
    col("Telefono1", "T", 25, "Telefono"),
    col("Telefono2", "T", 25, "Telefono (2)"),
    col("TelCellulare", "T", 25, "Cellulare"),
    col("TelFax", "T", 25, "Fax"),
    col("Telex", "T", 25, "Telex"),
    col("EMail", "T", 50, "E-mail"),
    col("IndirizzoWEB", "T", 50, "Sito web"),
    col("Referente", "T", 50, "Riferimento"),
    col("Qualifica", "T", 50, "Qualifica"),
    col("DataCreazione", "D", 0, "Data creazione", default="DATE"),
    col("DataObsoleto", "D", 0, "Data obsolescenza"),
    col("Note01", "M", 0, "Note"),
    col("Note02", "M", 0, "Note (2)"),
    col("FlStatoTrf", "S", 0, "Stato trasferimento"),
] + COLLEGAMENTI
TABELLE["SaldiCliFor"] = [
    col("IdContoTp", "T", 2, "Tipo conto", richiesto=True),
    col("IdConto", "T", 8, "Codice conto", richiesto=True),
    col("Fido", "V", 0, "Fido"),
    col("MonteOrdini", "V", 0, "Ordini in corso"),
    col("DaFatturare", "V", 0, "Da fatturare"),
    col("Fatturato", "V", 0, "Fatturato"),
    col("Scoperto", "V", 0, "Scoperto"),
    col("Insoluti", "V", 0, "Insoluti"),
    col("Scaduto", "V", 0, "Scaduto"),
    col("Note", "M", 0, "Note"),
    col("DataCreazione", "D", 0, "Data creazione", default="DATE"),
    col("DataAgg", "D", 0, "Data aggiornamento", default="DATE"),
    col("FlStatoTrf", "S", 0, "Stato trasferimento"),
] + COLLEGAMENTI
TABELLE["Agenti"] = [
    col("IdAgente", "T", 3, "Codice agente", richiesto=True),
    col("DsAgente", "T", 50, "Agente", richiesto=True),
    col("FlTipoAgente", "S", 0, "Tipo agente"),
    col("FlUtilizzo", "S", 0, "Obsoleto"),
    # What the agent's commission table is searched by (rank 1 the most significant, 0 unused), its
    # default percentage, the discounts that reduce its commission and the day it stops.
    col("LivNazione", "S", 0, "Livello nazione"),
    col("LivZona", "S", 0, "Livello zona"),
    col("LivCategoria", "S", 0, "Livello categoria prodotto"),
    col("LivProdotto", "S", 0, "Livello prodotto"),
    col("LivImporto", "S", 0, "Livello importo"),
    col("LivSconto", "S", 0, "Livello sconto di riga"),
    col("LivListino", "S", 0, "Livello listino"),
    col("LivDivisa", "S", 0, "Livello divisa"),
    col("LivCliente", "S", 0, "Livello cliente"),
    col("LivAttivita", "S", 0, "Livello attività"),
    col("LivGruppoPrv", "S", 0, "Livello gruppo provvigioni"),
    col("LivScontoT", "S", 0, "Livello sconto di testa"),
    col("PercProvvigione", "F", 0, "Percentuale provvigione"),
    col("FlScontoPag", "S", 0, "Sconto pagamento"),
    col("FlScontiTesta", "S", 0, "Sconti di testa"),
    col("FlScontiRigo", "S", 0, "Sconti di riga"),
    col("DataTermine", "D", 0, "Data termine"),
]
TABELLE["StatoConti"] = [
    col("IdStato", "S", 0, "Stato conto"),
    col("DsStato", "T", 50, "Descrizione", richiesto=True),
    col("Messaggio", "T", 100, "Messaggio"),
    col("FlContoAlter", "S", 0, "Conto alternativo"),
    col("FlUtilizzo", "S", 0, "Obsoleto"),
]

# The document types a delivery address may be for; 901 the suite's own internal rows.
TIPI_DOCUMENTO_RECAPITI = ("-1=Tutti i documenti|0=DDT clienti|1=Fatture clienti|2=Ordini clienti|3=Packing list|"
                           "4=Offerte clienti|12=Ordini fornitori|14=Offerte fornitori|20=DDT conto lavoro|"
                           "22=Ordini conto lavoro|101=Parcelle|300=Solleciti|901=Uso interno")

# The addresses the suite sends each kind of document to, per account and destination.
TABELLE["IDMCliFor"] = [
    col("IdContoTp", "T", 2, "Tipo conto", richiesto=True),
    col("IdConto", "T", 8, "Codice conto", richiesto=True),
    col("IdDestinazione", "S", 0, "Destinazione"),
    col("FlTipoDocumento", "S", 0, "Tipo documento", elenco=TIPI_DOCUMENTO_RECAPITI, tiporicerca=3),
    col("Nominativo", "T", 80, "Nominativo"),
    col("FlTipoInvio", "S", 0, "Tipo invio", elenco="0=E-mail|1=Fax", tiporicerca=3),
    col("Recapito", "T", 80, "Recapito"),
    col("ElencoCC", "M", 0, "Destinatari in copia"),
    col("IdTesto", "T", 8, "Testo"),
    col("FlUtilizzo", "S", 0, "Obsoleto"),
    col("FlRecapitoDefault", "S", 0, "Recapito di default"),
    col("kPostIN", "I", 0, "Memo"),
]

# The company's delivery settings (one row), the print copies of each document type and the
# delivery texts.
TABELLE["IDMCfgParametri"] = [
    col("KConfigurazione", "I", 0, "Configurazione", richiesto=True),
    col("PathTmpPdf", "T", 255, "Cartella PDF temporanei"),
    col("PathInvioFax", "T", 255, "Cartella invio fax"),
    col("StampaModDefault", "S", 0, "Tipo copia sostituita dall'invio"),
    col("TipoServizio", "S", 0, "Tipo servizio"),
]
TABELLE["ConfigCopie"] = [
    col("FlTipoDocumento", "S", 0, "Tipo documento", richiesto=True),
    col("FlTipoCopia", "S", 0, "Tipo copia", richiesto=True),
    col("DsCopia", "T", 50, "Descrizione"),
]
TABELLE["IDMTestiInvio"] = [
    col("IdTesto", "T", 8, "Codice testo", richiesto=True),
    col("DsTesto", "T", 50, "Descrizione"),
    col("Oggetto", "T", 100, "Oggetto"),
    col("Testo", "M", 0, "Testo"),
]

# The certified address (PEC) of accounts, destinations and contacts, kept last so that the columns
# before it stay where they were.
for _nome in ("Clienti", "Fornitori", "ClientiProvv", "FornitoriProvv", "Destinazioni", "Contatti"):
    TABELLE[_nome] = TABELLE[_nome] + [col("EMailPEC", "T", 80, "E-mail PEC")]
# Whether sales to a customer fall under reverse charge, after the certified address for the same
# reason.
for _nome in ("Clienti", "ClientiProvv"):
    TABELLE[_nome] = TABELLE[_nome] + [col("FlIvaRC", "S", 0, "Reverse charge")]
# Whether a customer or supplier is charged the packaging contribution (else its rows carry it
# without charge), excluded from it, and subject to the eco-tax; last for the same reason.
for _nome in ("Clienti", "Fornitori"):
    TABELLE[_nome] = TABELLE[_nome] + [col("FlAddebitoConai", "S", 0, "Addebito CONAI", default="1"),
                                       col("FlEsclusioneConai", "S", 0, "Esclusione CONAI"),
                                       col("FlGesRae", "S", 0, "Gestione RAEE")]
# Whether a customer's invoices are charged the products' contribution; last for the same reason.
TABELLE["Clienti"] = TABELLE["Clienti"] + [col("FlApplicaContributo", "S", 0, "Applica contributo")]

CHIAVI = {
    "Clienti": ["IdContoTp", "IdConto"], "Fornitori": ["IdContoTp", "IdConto"],
    "ClientiProvv": ["IdContoTp", "IdConto"], "FornitoriProvv": ["IdContoTp", "IdConto"],
    "Destinazioni": ["IdContoTp", "IdConto", "IdDestinazione"], "Contatti": ["IdContoTp", "IdConto", "Progressivo"],
    "SaldiCliFor": ["IdContoTp", "IdConto"], "Agenti": ["IdAgente"], "StatoConti": ["IdStato"],
    "IDMCliFor": ["IdContoTp", "IdConto", "IdDestinazione", "FlTipoDocumento"],
    "IDMCfgParametri": ["KConfigurazione"], "ConfigCopie": ["FlTipoDocumento", "FlTipoCopia"],
    "IDMTestiInvio": ["IdTesto"],
}
DESCRIZIONI = {
    "Clienti": "Anagrafica dei clienti (tipo conto CL)",
    "Fornitori": "Anagrafica dei fornitori (tipo conto FO)",
    "ClientiProvv": "Clienti provvisori (tipo conto CP): IdCliente e DataDefStato una volta definiti",
    "FornitoriProvv": "Fornitori provvisori (tipo conto FP): IdFornitore e DataDefStato una volta definiti",
    "Destinazioni": "Destinazioni (e provenienze dei fornitori) di ogni tipo di conto",
    "Contatti": "Persone di riferimento di ogni tipo di conto",
    "SaldiCliFor": "Saldi gestionali e fido di clienti e fornitori",
    "Agenti": "Agenti della ditta",
    "StatoConti": "Stati dei conti: 10 obsoleto",
    "IDMCliFor": "Recapiti e-mail e fax a cui inviare i documenti, per conto e destinazione",
    "IDMCfgParametri": "Parametri dell'invio dei documenti per e-mail e fax della ditta",
    "ConfigCopie": "Copie di stampa previste per ogni tipo documento",
    "IDMTestiInvio": "Testi dell'invio dei documenti per e-mail e fax",
}
# Indexes beside the key: every account is found by its code alone too (the kind is fixed per
# table), and by its name.
INDICI = {
    "Clienti": [("U", ["IdConto"]), ("N", ["RagioneSociale"])],
    "Fornitori": [("U", ["IdConto"]), ("N", ["RagioneSociale"])],
    "ClientiProvv": [("U", ["IdConto"]), ("N", ["RagioneSociale"])],
    "FornitoriProvv": [("U", ["IdConto"]), ("N", ["RagioneSociale"])],
}
AIUTI = {
    ("Clienti", "IdConto"): "Codice del cliente: otto cifre, univoco nella ditta.",
    ("Clienti", "IdStato"): "Stato del conto: 10 obsoleto (dalla data di obsolescenza).",
    ("Fornitori", "IdConto"): "Codice del fornitore: otto cifre, univoco nella ditta.",
    ("Destinazioni", "FlTipo"): "Tipo della destinazione: una sola sede legale attiva per conto.",
}


def tipo_sql(c):
    t, m = c["tipo"], c["misura"]
    if t == "T":
        return "VARCHAR(%d) COLLATE NOCASE NOT NULL DEFAULT '%s'" % (m, c.get("default", ""))
    if t in "SI":
        return "%s NOT NULL DEFAULT %s" % ("SMALLINT" if t == "S" else "INTEGER", c.get("default", "0"))
    if t == "F":
        return "DOUBLE PRECISION NOT NULL DEFAULT 0"
    if t == "V":
        return "DECIMAL(18,2) NOT NULL DEFAULT 0"
    if t == "D":
        return "DATETIME"
    return "TEXT COLLATE NOCASE"


def crea_tabella(nome):
    righe = ["    %-24s %s" % (c["nome"], tipo_sql(c)) for c in TABELLE[nome]]
    righe.append("    PRIMARY KEY (%s)" % ", ".join(CHIAVI[nome]))
    testo = "CREATE TABLE %s (\n%s\n);\n" % (nome, ",\n".join(righe))
    for tipo, campi in INDICI.get(nome, []):
        testo += "CREATE %sINDEX %s_%s ON %s (%s);\n" % ("UNIQUE " if tipo == "U" else "", nome, "_".join(campi), nome,
                                                        ", ".join(campi))
    return testo


# Dictionary attributes: type|size|decimals|visible|editable|required|min|max|format|input|protection|
# search kind|search column|maintenance|default|search file|search|label.
TIPI_DIZIONARIO = {"T": 0, "S": 1, "I": 2, "F": 5, "V": 8, "D": 6, "M": 7}


def descrittore(nome):
    righe = ["\ufeff_VERSIONE_=1", "# %s, scritto da scripts/genera_demo_clienti.py: non modificare." % DESCRIZIONI[nome]]
    for c in TABELLE[nome]:
        t = c["tipo"]
        ricerca = c.get("ricerca", "")
        attributi = [TIPI_DIZIONARIO[t], c["misura"] if t == "T" else 0, 2 if t in "FV" else 0, 1, 1,
                     1 if c.get("richiesto") else 0, c.get("minimo", ""), c.get("massimo", ""),
                     2 if t == "V" else c.get("formato", 0), 0, 0, 1 if ricerca else c.get("tiporicerca", 0), 0, "",
                     c.get("default", ""), "", ricerca, c["etichetta"]]
        righe.append("%s=%s" % (c["nome"], "|".join(str(a) for a in attributi)))
    righe.append("")
    for c in TABELLE[nome]:
        if c.get("elenco"):
            righe.append("%s.ElencoValori=%s" % (c["nome"], c["elenco"]))
        if (nome, c["nome"]) in AIUTI:
            righe.append("%s.Help=%s" % (c["nome"], AIUTI[(nome, c["nome"])]))
    righe.append("KEY.1=U;%s" % ";".join(CHIAVI[nome]))
    for i, (tipo, campi) in enumerate(INDICI.get(nome, []), start=2):
        righe.append("KEY.%d=%s;%s" % (i, tipo, ";".join(campi)))
    return "\n".join(righe) + "\n"


# ---------------------------------------------------------------------------------------------
# What the accounts point to.

AGENTI = [("001", "Colombo Alberto", ["MI", "MB", "CO", "LC", "VA", "SO", "LO", "PV", "CR", "BG", "BS", "MN"]),
          ("002", "Ferrero Paola", ["TO", "CN", "AT", "AL", "NO", "AO", "GE", "SV", "SP"]),
          ("003", "Zanon Marco", ["VE", "VR", "PD", "VI", "TV", "RO", "BL", "TN", "BZ", "UD", "PN", "TS"]),
          ("004", "Bertoni Giulia", ["BO", "MO", "RE", "PR", "PC", "FE", "RA", "FC", "RN"]),
          ("005", "Lucarelli Stefano", ["FI", "PO", "PI", "LI", "LU", "SI", "AR", "GR", "PG", "TR", "AN", "PU", "MC"]),
          ("006", "Esposito Carmela", ["RM", "LT", "VT", "NA", "CE", "SA", "PE", "AQ"]),
          ("007", "Greco Antonio", ["BA", "FG", "TA", "LE", "PZ", "CS", "CZ", "RC", "PA", "CT", "ME", "SR", "TP", "CA",
                                    "SS"]),
          ("008", "Direzione commerciale", [])]
AGENTE_PROVINCIA = {p: codice for codice, _, province in AGENTI for p in province}
STATI = [(0, "Normale", "", 0), (9, "Bloccato", "Conto bloccato: rivolgersi all'amministrazione", 0),
         (10, "Obsoleto", "Il conto non è più utilizzabile", 1)]
BLOCCATO, OBSOLETO = 9, 10

QUALIFICHE_CLIENTE = ["Titolare", "Responsabile acquisti", "Ufficio acquisti", "Amministrazione",
                      "Responsabile amministrativo", "Ufficio tecnico", "Segreteria", "Magazzino",
                      "Responsabile di produzione", "Direttore generale"]
QUALIFICHE_FORNITORE = ["Commerciale", "Area manager", "Amministrazione", "Logistica", "Ufficio tecnico",
                        "Assistenza clienti", "Titolare"]
REPARTI = ["Ufficio acquisti", "Amministrazione", "Ufficio tecnico", "Produzione", "Logistica"]
SEDI = ["Magazzino di {c}", "Stabilimento di {c}", "Punto vendita di {c}", "Cantiere di {c}", "Deposito di {c}",
        "Filiale di {c}"]
NOTE_CONTATTO = ["Preferisce essere contattato al mattino.", "Chiedere sempre di lui per le offerte.",
                 "In ferie ad agosto.", "Ricevere solo via e-mail."]

SETTORI_FORNITORI = ["Acciai", "Imballaggi", "Trasporti", "Materie Plastiche", "Componenti Elettronici",
                     "Minuterie Metalliche", "Vernici Industriali", "Cancelleria", "Lubrificanti", "Utensileria",
                     "Bulloneria", "Cartotecnica", "Tubi e Raccordi", "Gomma", "Cavi Elettrici",
                     "Servizi Informatici", "Noleggi", "Pulizie Industriali", "Logistica", "Stampaggio",
                     "Carpenteria Metallica", "Ricambi Industriali", "Forniture Elettriche", "Abbigliamento da Lavoro"]
MODELLI_FORNITORI = ["{s} {k} {f}"] * 4 + ["{k} {s} {f}"] * 2 + ["{x} {s} {f}"] * 2 + [
    "Officine Meccaniche {k} {f}", "Fonderia {k} {f}", "Autotrasporti {k} {f}", "{k} & Figli {f}",
    "{x} Packaging {f}", "Acciaierie {x} {f}"]
FORME_FORNITORI = ["S.r.l.", "S.r.l.", "S.p.A.", "S.p.A.", "S.n.c.", "S.a.s.", "S.r.l."]

NUMERO_FORNITORI = 400
NUMERO_CLIENTI_PROVV = 60
NUMERO_FORNITORI_PROVV = 30
CLIENTI_ANCHE_FORNITORI = 12
CLIENTI_PROVV_DEFINITI = 12
CLIENTI_PROVV_CANCELLATI = 3  # codes given and deleted since: the counter stands past the table
FORNITORI_PROVV_DEFINITI = 6
ANNI = 16  # the customers' codes were given over this many years, the newest today


def dominio(email):
    return email.split("@", 1)[1] if email else None


def dominio_ditta(ragione):
    for forma in sorted(set(FORME + FORME_FORNITORI), key=len, reverse=True):
        if ragione.endswith(" " + forma):
            ragione = ragione[:-len(forma) - 1]
            break
    return "%s.demo.it" % slug(ragione)[:30]


def numero_fisso(rnd, prefisso):
    return "%s %s" % (prefisso, "".join(str(rnd.randint(0, 9)) for _ in range(10 - len(prefisso))))


def cellulare(rnd):
    return "3%d%d %07d" % (rnd.randint(2, 9), rnd.randint(0, 9), rnd.randint(0, 9999999))


def via(rnd):
    return "%s %s, %d" % (rnd.choice(TIPI_STRADA), rnd.choice(STRADE), rnd.randint(1, 220))


class Anagrafiche:
    def __init__(self):
        self.clienti, self.partite = genera_clienti()
        self.fornitori, self.clienti_provv, self.fornitori_provv = [], [], []
        self.destinazioni, self.contatti, self.email = [], [], set()

    def nuova_partita(self, rnd):
        while True:
            piva = partita_iva(rnd.randint(1, 9999999), rnd.choice(list(range(1, 101)) + [120, 121]))
            if piva not in self.partite:
                self.partite.add(piva)
                return piva

    def email_unica(self, locale, dom):
        indirizzo, n = "%s@%s" % (locale, dom), 1
        while indirizzo in self.email:
            n += 1
            indirizzo = "%s%d@%s" % (locale, n, dom)
        self.email.add(indirizzo)
        return indirizzo

    # Customers: the kind, the agents, the state, creation and change, fax, web, payment.
    def completa_clienti(self):
        rnd = random.Random(SEED + 1)
        passo = ANNI * 365.0 / NUMERO_CLIENTI
        for c in self.clienti:
            c["Codice"] = "%08d" % c["n"]
            c["GiorniCreazione"] = int((NUMERO_CLIENTI - c["n"]) * passo + rnd.random() * passo)
            c["GiorniModifica"] = rnd.randint(0, c["GiorniCreazione"]) if rnd.random() < 0.6 else c["GiorniCreazione"]
            if rnd.random() < 0.9:
                c["IdAgente1"] = AGENTE_PROVINCIA.get(c["IdProvincia"], "008")
            if rnd.random() < 0.05:
                c["IdAgente2"] = "008"
            c["IdPagamento"] = rnd.choice(["RD", "RB", "RB", "RB"] if c["Tipo"] != "P" else ["RD"])
            if c["Tipo"] != "P":
                if rnd.random() < 0.4:
                    c["TelFax"] = numero_fisso(rnd, c["Prefisso"])
                if rnd.random() < 0.5:
                    c["IndirizzoWEB"] = "www." + dominio(c["EMail"])
                if rnd.random() < 0.1:
                    c["Telefono2"] = numero_fisso(rnd, c["Prefisso"])
            c["IdStato"] = BLOCCATO if c["Bloccato"] else 0
            if not c["Bloccato"] and rnd.random() < 0.015:
                c["IdStato"] = OBSOLETO
                c["GiorniObsoleto"] = c["GiorniModifica"] = rnd.randint(0, c["GiorniCreazione"])
                if rnd.random() < 0.5:
                    c["AlterN"] = rnd.randint(1, NUMERO_CLIENTI)
        for c in self.clienti:
            if "AlterN" in c:
                alter = self.clienti[c.pop("AlterN") - 1]
                if alter["IdStato"] == 0:
                    c["IdContoAlter"] = alter["Codice"]
        for c in self.clienti:
            self.email.add(c["EMail"])

    def fornitore(self, rnd, n):
        citta, cap, prov, _, prefisso = rnd.choice(COMUNI)
        ragione = rnd.choice(MODELLI_FORNITORI).format(s=rnd.choice(SETTORI_FORNITORI), k=rnd.choice(COGNOMI),
                                                      x=rnd.choice(FANTASIA), f=rnd.choice(FORME_FORNITORI))
        piva = self.nuova_partita(rnd)
        dom = dominio_ditta(ragione)
        f = dict(Codice="%08d" % n, RagioneSociale=ragione, Indirizzo=via(rnd), IdCap=cap, Localita=citta,
                 IdProvincia=prov, PartitaIVA=piva, CodiceFiscale=piva, Telefono1=numero_fisso(rnd, prefisso),
                 EMail=self.email_unica(rnd.choice(["info", "commerciale", "amministrazione", "vendite"]), dom),
                 Prefisso=prefisso, Tipo="A", IdPagamento=rnd.choice(["RB", "RB", "RD"]))
        if rnd.random() < 0.6:
            f["TelFax"] = numero_fisso(rnd, prefisso)
        if rnd.random() < 0.6:
            f["IndirizzoWEB"] = "www." + dom
        if rnd.random() < 0.3:
            f["Sconto1"] = rnd.choice([2, 3, 5, 10])
        if rnd.random() < 0.1:
            f["DatiAggiuntivi"] = rnd.choice(["Sede amministrativa", "Ufficio vendite", "Divisione industria"])
        return f

    def genera_fornitori(self):
        rnd = random.Random(SEED + 2)
        aziende = [c for c in self.clienti if c["Tipo"] == "A" and c["IdStato"] == 0]
        anche = rnd.sample(aziende, CLIENTI_ANCHE_FORNITORI)
        posti = set(rnd.sample(range(1, NUMERO_FORNITORI + 1), CLIENTI_ANCHE_FORNITORI))
        passo = ANNI * 365.0 / NUMERO_FORNITORI
        for n in range(1, NUMERO_FORNITORI + 1):
            if n in posti:
                # A customer that also sells to the company: one VAT number, each points at the other.
                c = anche.pop()
                f = {k: c.get(k) for k in ("RagioneSociale", "DatiAggiuntivi", "Indirizzo", "IdCap", "Localita",
                                           "IdProvincia", "PartitaIVA", "CodiceFiscale", "Telefono1", "TelFax",
                                           "IndirizzoWEB", "Prefisso")}
                f.update(Codice="%08d" % n, Tipo="A", IdPagamento="RB", IdContoRif=c["Codice"],
                         EMail=self.email_unica("fornitori", dominio(c["EMail"])))
                c["IdContoRif"] = f["Codice"]
            else:
                f = self.fornitore(rnd, n)
            f["GiorniCreazione"] = int((NUMERO_FORNITORI - n) * passo + rnd.random() * passo)
            f["GiorniModifica"] = rnd.randint(0, f["GiorniCreazione"])
            f["IdStato"] = 0
            if rnd.random() < 0.02:
                f["IdStato"] = OBSOLETO
                f["GiorniObsoleto"] = f["GiorniModifica"] = rnd.randint(0, f["GiorniCreazione"])
            self.fornitori.append(f)

    # Provisional customers: prospects of the last year and a half, some of them defined since
    # (their row marked with the customer they became).
    def genera_clienti_provv(self):
        rnd = random.Random(SEED + 3)
        recenti = [c for c in self.clienti if c["Tipo"] == "A" and c["IdStato"] == 0 and c["GiorniCreazione"] < 700]
        definiti = sorted(rnd.sample(recenti, CLIENTI_PROVV_DEFINITI), key=lambda c: c["n"])
        righe = []
        for c in definiti:
            p = {k: c.get(k) for k in ("RagioneSociale", "DatiAggiuntivi", "Indirizzo", "IdCap", "Localita",
                                       "IdProvincia", "PartitaIVA", "CodiceFiscale", "Telefono1", "TelCellulare",
                                       "TelFax", "EMail", "IndirizzoWEB", "IdAgente1", "IdPagamento", "Prefisso",
                                       "Tipo")}
            p.update(IdCliente=c["Codice"], GiorniDefinizione=c["GiorniCreazione"],
                     GiorniCreazione=c["GiorniCreazione"] + rnd.randint(20, 150))
            righe.append(p)
        for _ in range(NUMERO_CLIENTI_PROVV - CLIENTI_PROVV_DEFINITI):
            citta, cap, prov, _, prefisso = rnd.choice(COMUNI)
            if rnd.random() < 0.85:
                forma = rnd.choice(FORME)
                ragione = rnd.choice(["%s %s %s" % (rnd.choice(SETTORI), rnd.choice(COGNOMI), forma),
                                      "%s %s %s" % (rnd.choice(FANTASIA), rnd.choice(SETTORI), forma)])
                piva = self.nuova_partita(rnd)
                dom = dominio_ditta(ragione)
                p = dict(Tipo="A", RagioneSociale=ragione, PartitaIVA=piva, CodiceFiscale=piva,
                         EMail=self.email_unica("info", dom))
            else:
                femmina = rnd.random() < 0.5
                nome, cognome = rnd.choice(FEMMINE if femmina else MASCHI), rnd.choice(COGNOMI)
                anno, mese, giorno = rnd.randint(1950, 2000), rnd.randint(1, 12), rnd.randint(1, 28)
                p = dict(Tipo="P", RagioneSociale="%s %s" % (cognome, nome),
                         CodiceFiscale=codice_fiscale(cognome, nome, femmina, anno, mese, giorno,
                                                      rnd.choice(COMUNI)[3]),
                         EMail=self.email_unica("%s.%s" % (slug(nome), slug(cognome)), "posta.demo.it"))
            p.update(Indirizzo=via(rnd), IdCap=cap, Localita=citta, IdProvincia=prov, Prefisso=prefisso,
                     Telefono1=numero_fisso(rnd, prefisso), IdAgente1=AGENTE_PROVINCIA.get(prov, "008"),
                     GiorniCreazione=rnd.randint(0, 540), IdPagamento="RD")
            if rnd.random() < 0.4:
                p["TelCellulare"] = cellulare(rnd)
            righe.append(p)
        righe.sort(key=lambda p: -p["GiorniCreazione"])
        for n, p in enumerate(righe, start=1):
            p["Codice"] = "%08d" % n
            p["GiorniModifica"] = rnd.randint(p.get("GiorniDefinizione", 0), p["GiorniCreazione"])
            p["IdStato"] = 0
        self.clienti_provv = righe

    def genera_fornitori_provv(self):
        rnd = random.Random(SEED + 4)
        recenti = [f for f in self.fornitori if "IdContoRif" not in f and f["IdStato"] == 0 and
                   f["GiorniCreazione"] < 900]
        righe = []
        for f in rnd.sample(recenti, FORNITORI_PROVV_DEFINITI):
            p = {k: f.get(k) for k in ("RagioneSociale", "DatiAggiuntivi", "Indirizzo", "IdCap", "Localita",
                                       "IdProvincia", "PartitaIVA", "CodiceFiscale", "Telefono1", "TelFax", "EMail",
                                       "IndirizzoWEB", "IdPagamento", "Prefisso", "Tipo")}
            p.update(IdFornitore=f["Codice"], GiorniDefinizione=f["GiorniCreazione"],
                     GiorniCreazione=f["GiorniCreazione"] + rnd.randint(15, 120))
            righe.append(p)
        for i in range(NUMERO_FORNITORI_PROVV - FORNITORI_PROVV_DEFINITI):
            p = self.fornitore(rnd, 0)
            p["GiorniCreazione"] = rnd.randint(0, 720)
            righe.append(p)
        righe.sort(key=lambda p: -p["GiorniCreazione"])
        for n, p in enumerate(righe, start=1):
            p["Codice"] = "%08d" % n
            p["GiorniModifica"] = rnd.randint(p.get("GiorniDefinizione", 0), p["GiorniCreazione"])
            p["IdStato"] = 0
        self.fornitori_provv = righe

    # Destinations: delivery addresses (or a supplier's origins), a legal or administrative seat
    # now and then, a few no longer in use.
    def genera_destinazioni(self):
        rnd = random.Random(SEED + 5)
        conti = ([("CL", c, 0.15) for c in self.clienti if c["Tipo"] != "P"] +
                 [("FO", f, 0.10) for f in self.fornitori] + [("CP", p, 0.10) for p in self.clienti_provv] +
                 [("FP", p, 0.05) for p in self.fornitori_provv])
        for tp, conto, quota in conti:
            if rnd.random() >= quota:
                continue
            numero = rnd.choice([1, 1, 1, 2, 2, 3]) if tp == "CL" else 1
            sedi = [1, 2]  # one legal and one administrative seat at most
            for d in range(1, numero + 1):
                citta, cap, prov, _, prefisso = rnd.choice(COMUNI)
                tipo = 0
                if tp == "CL" and d > 1 and rnd.random() < 0.3:
                    tipo = rnd.choice(sedi)
                    sedi.remove(tipo)
                    citta, cap, prov, prefisso = conto["Localita"], conto["IdCap"], conto["IdProvincia"], conto["Prefisso"]
                riga = dict(IdContoTp=tp, IdConto=conto["Codice"], IdDestinazione=d, FlTipo=tipo,
                            RagioneSociale=conto["RagioneSociale"], Indirizzo=via(rnd), IdCap=cap, Localita=citta,
                            IdProvincia=prov, IdNazione="IT", Telefono1=numero_fisso(rnd, prefisso),
                            GiorniCreazione=rnd.randint(0, conto["GiorniCreazione"]),
                            IdAgente1=conto.get("IdAgente1") or "", IdPagamento=conto.get("IdPagamento") or "")
                if tipo == 0:
                    riga["DatiAggiuntivi"] = rnd.choice(SEDI).format(c=citta)
                else:
                    riga["DatiAggiuntivi"] = "Sede legale" if tipo == 1 else "Sede amministrativa"
                    if tipo == 2:
                        conto["IdDestinazioneAmm"] = d
                if rnd.random() < 0.3:
                    riga["Referente"] = "%s %s" % (rnd.choice(COGNOMI), rnd.choice(MASCHI + FEMMINE))
                if rnd.random() < 0.25 and conto.get("EMail"):
                    riga["EMail"] = self.email_unica(rnd.choice(["magazzino", "logistica", "ricevimento"]),
                                                     dominio(conto["EMail"]))
                if rnd.random() < 0.05:
                    riga["FlUtilizzo"] = 1
                    riga["GiorniObsoleto"] = rnd.randint(0, riga["GiorniCreazione"])
                self.destinazioni.append(riga)
            if tp == "CL" and rnd.random() < 0.6:
                conto["FlDestinazioni"] = 1

    # Contact persons, with their e-mail at the account's domain.
    def genera_contatti(self):
        rnd = random.Random(SEED + 6)
        conti = ([("CL", c, 0.55, QUALIFICHE_CLIENTE, 3) for c in self.clienti if c["Tipo"] != "P"] +
                 [("FO", f, 0.7, QUALIFICHE_FORNITORE, 2) for f in self.fornitori] +
                 [("CP", p, 0.9, QUALIFICHE_CLIENTE, 2) for p in self.clienti_provv if p["Tipo"] != "P"] +
                 [("FP", p, 1.0, QUALIFICHE_FORNITORE, 1) for p in self.fornitori_provv])
        for tp, conto, quota, qualifiche, massimo in conti:
            if rnd.random() >= quota:
                continue
            dom = dominio(conto.get("EMail"))
            for progressivo in range(1, rnd.randint(1, massimo) + 1):
                femmina = rnd.random() < 0.45
                nome, cognome = rnd.choice(FEMMINE if femmina else MASCHI), rnd.choice(COGNOMI)
                riga = dict(IdContoTp=tp, IdConto=conto["Codice"], Progressivo=progressivo,
                            RagioneSociale="%s %s" % (cognome, nome), Qualifica=rnd.choice(qualifiche),
                            GiorniCreazione=rnd.randint(0, conto["GiorniCreazione"]))
                if dom:
                    riga["EMail"] = self.email_unica("%s.%s" % (slug(nome), slug(cognome)), dom)
                if rnd.random() < 0.7 and conto.get("Telefono1"):
                    riga["Telefono1"] = conto["Telefono1"]
                if rnd.random() < 0.6:
                    riga["TelCellulare"] = cellulare(rnd)
                if rnd.random() < 0.2:
                    riga["DatiAggiuntivi"] = rnd.choice(REPARTI)
                if rnd.random() < 0.08:
                    riga["Note01"] = rnd.choice(NOTE_CONTATTO)
                if rnd.random() < 0.03:
                    riga["GiorniObsoleto"] = rnd.randint(0, riga["GiorniCreazione"])
                self.contatti.append(riga)

    # The contact persons' own postal addresses, which their labels print: most work at the account's
    # seat, some at one of its delivery addresses, a few elsewhere. A stream of its own, after the rest.
    def genera_indirizzi_contatti(self):
        rnd = random.Random(SEED + 22)
        conti = {}
        for tp, elenco in (("CL", self.clienti), ("FO", self.fornitori), ("CP", self.clienti_provv),
                           ("FP", self.fornitori_provv)):
            for c in elenco:
                conti[(tp, c["Codice"])] = c
        sedi = {}
        for d in self.destinazioni:
            if d.get("FlUtilizzo") != 1:
                sedi.setdefault((d["IdContoTp"], d["IdConto"]), []).append(d)
        for c in self.contatti:
            chiave = (c["IdContoTp"], c["IdConto"])
            conto = conti[chiave]
            r = rnd.random()
            if r < 0.2 and sedi.get(chiave):
                fonte = rnd.choice(sedi[chiave])
            elif r > 0.92 or not conto.get("Indirizzo"):
                citta, cap, prov, _, _ = rnd.choice(COMUNI)
                fonte = dict(Indirizzo=via(rnd), IdCap=cap, Localita=citta, IdProvincia=prov)
            else:
                fonte = conto
            c.update(Indirizzo=fonte["Indirizzo"], IdCap=fonte["IdCap"], Localita=fonte["Localita"],
                     IdProvincia=fonte["IdProvincia"], IdNazione="IT")

    # Certified addresses (PEC): most companies among the customers and suppliers, a few prospects,
    # destinations and contacts. A stream of its own, after everything else.
    def genera_pec(self):
        rnd = random.Random(SEED + 20)
        for conti, quota in ((self.clienti, 0.35), (self.fornitori, 0.5), (self.clienti_provv, 0.1),
                             (self.fornitori_provv, 0.2)):
            for c in conti:
                if c.get("Tipo") == "P" or not c.get("EMail") or rnd.random() >= quota:
                    continue
                c["EMailPEC"] = self.email_unica(slug(c["RagioneSociale"])[:24] or "pec", "pec." + dominio(c["EMail"]))
        for d in self.destinazioni:
            if d.get("EMail") and rnd.random() < 0.2:
                d["EMailPEC"] = self.email_unica("sede", "pec." + dominio(d["EMail"]))
        for c in self.contatti:
            if c.get("EMail") and rnd.random() < 0.03:
                c["EMailPEC"] = self.email_unica(c["EMail"].split("@", 1)[0], "pec." + dominio(c["EMail"]))

    # The recipients of the documents sent by e-mail (a few by fax, a few no longer used): invoices,
    # transport documents, orders and offers of customers, to the account or to a destination, now
    # and then with addresses in copy; purchase and subcontracting orders of suppliers.
    def genera_recapiti(self):
        rnd = random.Random(SEED + 21)
        self.recapiti = []
        destinazioni = {}
        for d in self.destinazioni:
            destinazioni.setdefault((d["IdContoTp"], d["IdConto"]), []).append(d)

        def aggiungi(tp, conto, destinazione, tipo, locale):
            dom = dominio(conto.get("EMail"))
            if not dom:
                return
            riga = dict(IdContoTp=tp, IdConto=conto["Codice"], IdDestinazione=destinazione, FlTipoDocumento=tipo,
                        Nominativo=conto["RagioneSociale"][:80], FlRecapitoDefault=1)
            if rnd.random() < 0.08 and conto.get("TelFax"):
                riga.update(FlTipoInvio=1, Recapito=conto["TelFax"])
            else:
                riga["Recapito"] = self.email_unica(locale, dom)
                if rnd.random() < 0.3:
                    riga["ElencoCC"] = ";".join(self.email_unica(rnd.choice(["contabilita", "direzione", "ufficio",
                                                                            "archivio"]), dom)
                                                for _ in range(rnd.randint(1, 3)))
            if rnd.random() < 0.04:
                riga["FlUtilizzo"] = 1
            self.recapiti.append(riga)

        for c in self.clienti:
            if c["Tipo"] == "P" or c["IdStato"] != 0 or rnd.random() >= 0.12:
                continue
            for tipo, locale in rnd.sample([(1, "fatture"), (0, "ddt"), (2, "ordini"), (4, "offerte"),
                                            (3, "spedizioni"), (-1, "documenti")], rnd.randint(1, 3)):
                aggiungi("CL", c, 0, tipo, locale)
            for d in destinazioni.get(("CL", c["Codice"]), []):
                if d.get("FlUtilizzo") != 1 and rnd.random() < 0.5:
                    aggiungi("CL", c, d["IdDestinazione"], 0, "ricevimento")
        for f in self.fornitori:
            if f["IdStato"] != 0 or rnd.random() >= 0.1:
                continue
            aggiungi("FO", f, 0, 12, "ordini")
            if rnd.random() < 0.2:
                aggiungi("FO", f, 0, rnd.choice([20, 22]), "terzisti")
        self.recapiti_esempio(destinazioni)

    # The accounts the delivery-address form is shown on: a customer whose account and destinations
    # share addresses by e-mail and by fax, with copies and one of the suite's internal rows; a lead;
    # a supplier by origin. They replace whatever the draw gave those accounts.
    def recapiti_esempio(self, destinazioni):
        cliente = next(c for c in self.clienti if c["Tipo"] != "P" and c["IdStato"] == 0 and c.get("EMail") and
                       len([d for d in destinazioni.get(("CL", c["Codice"]), []) if d.get("FlUtilizzo") != 1]) >= 2)
        fornitore = next(f for f in self.fornitori if f["IdStato"] == 0 and f.get("EMail"))
        esempi = {("CL", cliente["Codice"]), ("LE", "00000001"), ("FO", fornitore["Codice"])}
        self.recapiti = [r for r in self.recapiti if (r["IdContoTp"], r["IdConto"]) not in esempi]
        self.cliente_recapiti = cliente["Codice"]
        dom = dominio(cliente["EMail"])
        amministrazione = "amministrazione@" + dom
        copie = "contabilita@%s;direzione@%s;" % (dom, dom)
        dest = [d["IdDestinazione"] for d in destinazioni[("CL", cliente["Codice"])] if d.get("FlUtilizzo") != 1][:2]

        def riga(tp, codice, destinazione, tipo, nominativo, recapito, invio=0, cc=None, testo="STD", default=0):
            self.recapiti.append(dict(IdContoTp=tp, IdConto=codice, IdDestinazione=destinazione, FlTipoDocumento=tipo,
                                      Nominativo=nominativo, FlTipoInvio=invio, Recapito=recapito, ElencoCC=cc,
                                      IdTesto=testo, FlRecapitoDefault=default))

        for tipo in (1, 0, 4):
            riga("CL", cliente["Codice"], 0, tipo, "Ufficio amministrazione", amministrazione, cc=copie,
                 default=1 if tipo == 1 else 0)
        riga("CL", cliente["Codice"], 0, 901, "Ufficio amministrazione", amministrazione, cc=copie)
        for tipo in (0, 2):
            riga("CL", cliente["Codice"], dest[0], tipo, "Magazzino", "magazzino@" + dom)
        riga("CL", cliente["Codice"], dest[1], 0, "Ricevimento merci", "0544 418198", invio=1, testo="")
        riga("LE", "00000001", 0, 4, "De Rosa Simona", "offerte@centromeccanica.demo.it", testo="OFF")
        fdom = dominio(fornitore["EMail"])
        for tipo in (12, 14):
            riga("FO", fornitore["Codice"], 0, tipo, "Ufficio commerciale", "commerciale@" + fdom,
                 cc="acquisti@%s;" % fdom)

    def genera(self):
        self.completa_clienti()
        self.genera_fornitori()
        self.genera_clienti_provv()
        self.genera_fornitori_provv()
        self.genera_destinazioni()
        self.genera_contatti()
        self.genera_pec()
        self.genera_recapiti()
        self.genera_indirizzi_contatti()


# ---------------------------------------------------------------------------------------------
# Output

def valore(c, v):
    t = c["tipo"]
    if t == "T":
        return sql_testo(v or "")
    if t in "SI":
        return str(int(v or 0))
    if t in "FV":
        return ("%.2f" % v).rstrip("0").rstrip(".") if v else "0"
    if t == "M":
        if not v:
            return "NULL"
        if isinstance(v, tuple):
            return "%s || char(13) || char(10) || %s" % (sql_testo(v[0]), sql_testo(v[1]))
        return sql_testo(v)
    return "NULL" if v is None else (str(v) if isinstance(v, int) else sql_testo(v))


def inserimenti(tabella, colonne, righe):
    per_nome = {c["nome"]: c for c in TABELLE[tabella]}
    testo = ""
    for i in range(0, len(righe), RIGHE_PER_INSERT):
        testo += "INSERT INTO %s (%s) VALUES\n" % (tabella, ", ".join(colonne))
        testo += ",\n".join("(%s)" % ", ".join(valore(per_nome[k], r.get(k)) for k in colonne)
                            for r in righe[i:i + RIGHE_PER_INSERT])
        testo += ";\n"
    return testo


def righe_conti(conti, tipo):
    righe = []
    for c in conti:
        r = dict(c, IdContoTp=tipo, IdConto=c["Codice"], IdNazione="IT", IdIso="IT", IdDivisa="EUR",
                 DataCreazione=c["GiorniCreazione"], DataModifica=c.get("GiorniModifica"),
                 DataObsoleto=c.get("GiorniObsoleto"), DataDefStato=c.get("GiorniDefinizione"))
        if r.get("FlPrivato"):
            r["Sesso"], r["DataNascita"] = c["Sesso"], c["DataNascita"]
        # A provisional customer is saved only with a ledger of the customers' kinds.
        if tipo == "CP":
            r["IdMastro"] = "0200"
        righe.append(r)
    return righe


COLONNE_CONTO = ["IdContoTp", "IdConto", "RagioneSociale", "DatiAggiuntivi", "Indirizzo", "IdCap", "Localita",
                 "IdProvincia", "IdNazione", "IdIso", "PartitaIVA", "CodiceFiscale", "Telefono1", "Telefono2",
                 "TelCellulare", "TelFax", "EMail", "IndirizzoWEB", "IdStato", "DataCreazione", "DataObsoleto",
                 "IdContoAlter", "IdContoRif", "IdPagamento", "IdDivisa", "IdAgente1", "IdAgente2", "Sconto1",
                 "FlEntePubblico", "Note01"]
COLONNE = {
    "Clienti": COLONNE_CONTO + ["FlPrivato", "Sesso", "DataNascita", "LuogoNascita", "IdProvNascita",
                                "FlDestinazioni", "IdDestinazioneAmm", "DataModifica"],
    "Fornitori": COLONNE_CONTO + ["DataModifica"],
    "ClientiProvv": COLONNE_CONTO + ["IdCliente", "DataDefStato", "IdMastro"],
    "FornitoriProvv": COLONNE_CONTO + ["IdFornitore", "DataDefStato"],
    "Destinazioni": ["IdContoTp", "IdConto", "IdDestinazione", "RagioneSociale", "DatiAggiuntivi", "Indirizzo",
                     "IdCap", "Localita", "IdProvincia", "IdNazione", "Telefono1", "EMail", "Referente", "FlUtilizzo",
                     "DataCreazione", "DataObsoleto", "FlTipo", "IdPagamento", "IdAgente1"],
    "Contatti": ["IdContoTp", "IdConto", "Progressivo", "RagioneSociale", "DatiAggiuntivi", "Indirizzo", "IdCap",
                 "Localita", "IdProvincia", "IdNazione", "Telefono1", "TelCellulare", "EMail", "Qualifica",
                 "DataCreazione", "DataObsoleto", "Note01"],
    "SaldiCliFor": ["IdContoTp", "IdConto", "Fido", "DataCreazione", "DataAgg"],
    "IDMCfgParametri": ["KConfigurazione", "PathTmpPdf", "PathInvioFax", "StampaModDefault", "TipoServizio"],
    "ConfigCopie": ["FlTipoDocumento", "FlTipoCopia", "DsCopia"],
    "IDMTestiInvio": ["IdTesto", "DsTesto", "Oggetto", "Testo"],
    "IDMCliFor": ["IdContoTp", "IdConto", "IdDestinazione", "FlTipoDocumento", "Nominativo", "FlTipoInvio",
                  "Recapito", "ElencoCC", "IdTesto", "FlUtilizzo", "FlRecapitoDefault"],
}
for _nome in ("Clienti", "Fornitori", "ClientiProvv", "FornitoriProvv", "Destinazioni", "Contatti"):
    COLONNE[_nome] = COLONNE[_nome] + ["EMailPEC"]
# Columns whose rows carry days before today, turned into dates once every row is in.
DATE_RELATIVE = {
    "Clienti": ["DataCreazione", "DataModifica", "DataObsoleto"],
    "Fornitori": ["DataCreazione", "DataModifica", "DataObsoleto"],
    "ClientiProvv": ["DataCreazione", "DataObsoleto", "DataDefStato"],
    "FornitoriProvv": ["DataCreazione", "DataObsoleto", "DataDefStato"],
    "Destinazioni": ["DataCreazione", "DataObsoleto"],
    "Contatti": ["DataCreazione", "DataObsoleto"],
    "SaldiCliFor": ["DataCreazione", "DataAgg"],
}


def script(a):
    out = ["-- The demo company's accounts, written by scripts/genera_demo_clienti.py: do not edit.\n"]
    for nome in TABELLE:
        out.append(crea_tabella(nome))
    out.append(inserimenti("Agenti", ["IdAgente", "DsAgente", "FlTipoAgente"],
                           [dict(IdAgente=c, DsAgente=d, FlTipoAgente=1 if p else 0) for c, d, p in AGENTI]))
    out.append(inserimenti("StatoConti", ["IdStato", "DsStato", "Messaggio", "FlContoAlter"],
                           [dict(IdStato=i, DsStato=d, Messaggio=m, FlContoAlter=f) for i, d, m, f in STATI]))
    out.append(inserimenti("Clienti", COLONNE["Clienti"], righe_conti(a.clienti, "CL")))
    out.append("-- Two professional customers whose invoices bear withholding tax: on the products subject to it (1)\n"
               "-- and on every row (3).\n")
    out.append("UPDATE Clienti SET FlSoggettoRdA = 1 WHERE IdConto = '00000004';\n"
               "UPDATE Clienti SET FlSoggettoRdA = 3 WHERE IdConto = '00000005';\n")
    out.append(inserimenti("Fornitori", COLONNE["Fornitori"], righe_conti(a.fornitori, "FO")))
    out.append(inserimenti("ClientiProvv", COLONNE["ClientiProvv"], righe_conti(a.clienti_provv, "CP")))
    out.append(inserimenti("FornitoriProvv", COLONNE["FornitoriProvv"], righe_conti(a.fornitori_provv, "FP")))
    out.append(inserimenti("Destinazioni", COLONNE["Destinazioni"],
                           [dict(d, DataCreazione=d["GiorniCreazione"], DataObsoleto=d.get("GiorniObsoleto"))
                            for d in a.destinazioni]))
    out.append(inserimenti("Contatti", COLONNE["Contatti"],
                           [dict(c, DataCreazione=c["GiorniCreazione"], DataObsoleto=c.get("GiorniObsoleto"))
                            for c in a.contatti]))
    out.append(inserimenti("SaldiCliFor", COLONNE["SaldiCliFor"],
                           [dict(IdContoTp="CL", IdConto=c["Codice"], Fido=c["Fido"], DataCreazione=c["GiorniCreazione"],
                                 DataAgg=c["GiorniModifica"]) for c in a.clienti]))
    out.append(inserimenti("IDMCliFor", COLONNE["IDMCliFor"], a.recapiti))
    out.append(inserimenti("IDMCfgParametri", COLONNE["IDMCfgParametri"],
                           [dict(KConfigurazione=1, PathTmpPdf="", PathInvioFax="", StampaModDefault=2,
                                 TipoServizio=0)]))
    out.append(inserimenti("ConfigCopie", COLONNE["ConfigCopie"],
                           [dict(FlTipoDocumento=t, FlTipoCopia=c, DsCopia=d) for t in (0, 1, 2, 3, 4, 12, 14, 22, 101)
                            for c, d in ((1, "Copia interna"), (2, "Copia cliente"))]))
    out.append(inserimenti("IDMTestiInvio", COLONNE["IDMTestiInvio"],
                           [dict(IdTesto="STD", DsTesto="Invio documento standard", Oggetto="Invio documento",
                                 Testo="In allegato il documento."),
                            dict(IdTesto="OFF", DsTesto="Invio offerta", Oggetto="La nostra offerta",
                                 Testo="In allegato la nostra migliore offerta.")]))
    out.append("-- Days before today become dates of the day the demo is made.\n")
    for tabella, colonne in DATE_RELATIVE.items():
        out.append("UPDATE %s SET %s;\n" % (tabella, ", ".join(
            "%s = datetime(date('now', 'localtime', '-' || %s || ' days'))" % (c, c) for c in colonne)))
    # The provisional customers' counter stands past their highest code, as after a few prospects
    # deleted since: new codes follow the counter, not the highest code in the table.
    out.append("-- The code counters stand at the last code of each kind (past it for provisional customers).\n")
    out.append("INSERT INTO Contatori (Tabella, Contatore) VALUES %s;\n" % ", ".join(
        "('%s_CP', %d)" % (t, n) for t, n in [("Clienti", len(a.clienti)), ("Fornitori", len(a.fornitori)),
                                              ("ClientiProvv", len(a.clienti_provv) + CLIENTI_PROVV_CANCELLATI),
                                              ("FornitoriProvv", len(a.fornitori_provv))]))
    out.append(sedi_legali(a))
    out.append(cap_e_listini())
    return "".join(out)


# The legal seats the destinations form judges: a customer with its active seat beside one obsolete
# since a past day (it no longer counts) and one obsolete from a day to come (it still counts), and
# the seat of a provisional customer.
def sedi_legali(a):
    usati = {(d["IdContoTp"], d["IdConto"]) for d in a.destinazioni}
    cliente = next(c for c in a.clienti if c["Tipo"] != "P" and ("CL", c["Codice"]) not in usati)
    provvisorio = next(p for p in a.clienti_provv if ("CP", p["Codice"]) not in usati)
    righe = []

    def sede(tp, conto, numero, dati, obsoleto, giorni_obsoleto):
        data = "NULL" if giorni_obsoleto is None else "datetime(date('now', 'localtime', '%+d days'))" % giorni_obsoleto
        righe.append("(%s, %s, %d, %s, %s, %s, %s, %s, %s, 'IT', 1, %d, datetime(date('now', 'localtime', '-400 days')), "
                     "%s)" % (sql_testo(tp), sql_testo(conto["Codice"]), numero, sql_testo(conto["RagioneSociale"]),
                              sql_testo(dati), sql_testo(conto["Indirizzo"]), sql_testo(conto["IdCap"]),
                              sql_testo(conto["Localita"]), sql_testo(conto["IdProvincia"]), obsoleto, data))

    sede("CL", cliente, 1, "Sede legale", 0, None)
    sede("CL", cliente, 2, "Sede legale precedente", 1, -30)
    sede("CL", cliente, 3, "Sede legale (trasferimento in corso)", 1, 60)
    sede("CP", provvisorio, 1, "Sede legale", 0, None)
    return ("-- Legal seats: an active one beside one obsolete since a past day and one obsolete from a day to come.\n"
            "INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, RagioneSociale, DatiAggiuntivi, Indirizzo, "
            "IdCap, Localita, IdProvincia, IdNazione, FlTipo, FlUtilizzo, DataCreazione, DataObsoleto) VALUES\n%s;\n"
            % ",\n".join(righe))


# The postal codes of the demo's places (Sassuolo's code also serves a hamlet, so that one code has two
# places) and the price-list kinds the accounts name, where the company has none yet.
def cap_e_listini():
    cap = sorted({(c[1], c[0], c[2]) for c in COMUNI} | {("41049", "San Michele dei Mucchietti", "MO")})
    # The registry tables' script adds its rows to both tables made here.
    testo = ("CREATE TABLE Cap (\n    IdCap VARCHAR(5) COLLATE NOCASE NOT NULL,\n"
             "    Localita VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',\n"
             "    IdProvincia VARCHAR(2) COLLATE NOCASE NOT NULL DEFAULT '',\n"
             "    FlUtilizzo SMALLINT NOT NULL DEFAULT 0,\n    PRIMARY KEY (IdCap, Localita)\n);\n")
    testo += "INSERT OR IGNORE INTO Cap (IdCap, Localita, IdProvincia) VALUES\n%s;\n" % ",\n".join(
        "(%s, %s, %s)" % (sql_testo(c), sql_testo(l), sql_testo(p)) for c, l, p in cap)
    testo += ("CREATE TABLE TipiListino (\n    IdListino VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,\n"
              "    DsListino VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '',\n"
              "    FlTipoListino VARCHAR(1) COLLATE NOCASE NOT NULL DEFAULT 'V',\n"
              "    FlUtilizzo SMALLINT NOT NULL DEFAULT 0\n);\n")
    listini = [("%03d" % n, "Listino di vendita %d" % n, "V") for n in range(1, 9)] + [
        ("A01", "Listino di acquisto", "A")]
    testo += "INSERT OR IGNORE INTO TipiListino (IdListino, DsListino, FlTipoListino) VALUES\n%s;\n" % ",\n".join(
        "(%s, %s, %s)" % tuple(sql_testo(v) for v in l) for l in listini)
    return testo


def main():
    a = Anagrafiche()
    a.genera()
    qui = os.path.dirname(os.path.abspath(__file__))
    risorse = os.path.join(qui, "..", "resources")
    with open(os.path.join(risorse, "demo", "clienti.sql"), "w", encoding="utf-8", newline="\n") as f:
        f.write(script(a))
    for nome in TABELLE:
        with open(os.path.join(risorse, "dictionary", nome + ".deft"), "w", encoding="utf-8", newline="\n") as f:
            f.write(descrittore(nome))


if __name__ == "__main__":
    main()
