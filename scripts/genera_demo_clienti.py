#!/usr/bin/env python3
"""Writes resources/demo/clienti.sql: the customers of the demo company.

Fixed seed and fixed lists, so that every machine gets the same demo. Run it again after a
change and raise the demo version (shell/demo.h) in the same commit.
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


def genera():
    rnd = random.Random(SEED)
    partite_usate = set()
    righe = []
    for n in range(1, NUMERO_CLIENTI + 1):
        codice = "%05d" % n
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
            nascita = rnd.choice(COMUNI)[3]
            cf = codice_fiscale(cognome, nome, femmina, anno, mese, giorno, nascita)
            email = "%s.%s@%s" % (slug(nome), slug(cognome), rnd.choice(["posta.demo.it", "mail.demo.it"]))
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
        data = "%04d-%02d-%02d 00:00:00" % (rnd.randint(2008, 2024), rnd.randint(1, 12), rnd.randint(1, 28))
        bloccato = 1 if rnd.random() < 0.03 else 0
        note = rnd.choice(NOTE) if rnd.random() < 0.25 else None
        nota_sql = "NULL" if note is None else "%s || char(13) || char(10) || %s" % (sql_testo(note[0]), sql_testo(note[1]))
        righe.append("(%s, %s, %s, %s, %s, %s, %s, 'IT', %s, %s, %s, %s, '%s', %.2f, %s, '%s', %d, %s)" % (
            sql_testo(codice), sql_testo(ragione), sql_testo(dati_agg), sql_testo(strada), sql_testo(cap),
            sql_testo(citta), sql_testo(prov), sql_testo(piva), sql_testo(cf), sql_testo(telefono(rnd, prefisso)),
            sql_testo(email), tipo, fido, ("%g" % sconto), data, bloccato, nota_sql))
    return righe


# Columns in the dictionary's order (resources/dictionary/Clienti.deft).
TABELLA = """CREATE TABLE Clienti (
    IdConto         VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    RagioneSociale  VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '',
    DatiAggiuntivi  VARCHAR(80) COLLATE NOCASE,
    Indirizzo       VARCHAR(80) COLLATE NOCASE,
    IdCap           VARCHAR(10) COLLATE NOCASE,
    Citta           VARCHAR(50) COLLATE NOCASE,
    IdProvincia     VARCHAR(2)  COLLATE NOCASE,
    IdNazione       VARCHAR(3)  COLLATE NOCASE DEFAULT 'IT',
    PartitaIva      VARCHAR(16) COLLATE NOCASE,
    CodFiscale      VARCHAR(16) COLLATE NOCASE,
    Telefono        VARCHAR(30) COLLATE NOCASE,
    Email           VARCHAR(100) COLLATE NOCASE,
    TipoCliente     VARCHAR(1)  COLLATE NOCASE NOT NULL DEFAULT 'A',
    Fido            DECIMAL(18,2),
    Sconto          DOUBLE PRECISION,
    DataInserimento DATETIME,
    FlBloccato      BIT NOT NULL DEFAULT 0,
    Note            TEXT COLLATE NOCASE
);
CREATE INDEX Clienti_RagioneSociale ON Clienti (RagioneSociale);
"""


def main():
    righe = genera()
    qui = os.path.dirname(os.path.abspath(__file__))
    uscita = os.path.join(qui, "..", "resources", "demo", "clienti.sql")
    colonne = ("IdConto, RagioneSociale, DatiAggiuntivi, Indirizzo, IdCap, Citta, IdProvincia, IdNazione, "
               "PartitaIva, CodFiscale, Telefono, Email, TipoCliente, Fido, Sconto, DataInserimento, FlBloccato, Note")
    with open(uscita, "w", encoding="utf-8", newline="\n") as f:
        f.write("-- Customers of the demo company, written by scripts/genera_demo_clienti.py: do not edit.\n")
        f.write(TABELLA)
        for i in range(0, len(righe), RIGHE_PER_INSERT):
            f.write("INSERT INTO Clienti (%s) VALUES\n" % colonne)
            f.write(",\n".join(righe[i:i + RIGHE_PER_INSERT]))
            f.write(";\n")


if __name__ == "__main__":
    main()
