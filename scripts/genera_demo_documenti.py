#!/usr/bin/env python3
"""Writes the demo company's suite documents: resources/demo/documenti.sql, loaded after the CRM's
data (crm.sql).

For about a hundred customers and twenty suppliers it holds three years of invoices (some credit
notes, some receipts), delivery notes (some adjusting ones), orders in every state and offers, each
with its rows; their totals records are the totals engine's, computed when the demo is made;
a few provisional customers and suppliers have offers only. The causals of every kind, the series'
descriptions, and links from some activity movements to the nearest document of their account.

The accounts are codes of genera_demo_clienti.py (customers 1-3000, suppliers 1-400, provisional
customers 1-60 and suppliers 1-30), read back from resources/demo/clienti.sql for their
destinations and for the customers the provisional ones became. Offers to provisional customers
hold, beside their other rows, a provisional product row and a provisional gift row (the customer
offers' row types of SOFC 01, written here with the module's settings); the offers of those already
defined belong to their customer, with the definitive types. Every offer row carries its key
KOfferteCliR and its header's account. Dates are written as a year before the demo's (Anno 0, -1, -2) and a day of that
year, and turned into dates when the demo is made; documents that would fall after that day are
then removed, so the numbers of each year and series run on without gaps.
Run it again after a change, and raise the demo version (shell/demo.h) in the same commit.
"""
import os
import random
import re

SEED = 20261216
CLIENTI, FORNITORI, CLIENTI_PROVV, FORNITORI_PROVV = 100, 20, 10, 5
ANNI = 3
RIGHE_PER_INSERT = 400
QUI = os.path.dirname(os.path.abspath(__file__))
RISORSE = os.path.join(QUI, "..", "resources", "demo")

PRODOTTI = [
    ("CAV-0150", "Cavo unipolare 1,5 mmq (matassa 100 m)", 38.50),
    ("CAV-0250", "Cavo unipolare 2,5 mmq (matassa 100 m)", 54.90),
    ("QDR-0412", "Quadro elettrico da parete 12 moduli", 64.00),
    ("INT-MAG16", "Interruttore magnetotermico 16 A", 18.70),
    ("DIF-0425", "Differenziale puro 4 poli 25 A", 96.40),
    ("LED-P60", "Pannello LED 60x60 40 W", 42.00),
    ("LED-STR5", "Striscia LED 5 m luce calda", 24.90),
    ("TUB-G20", "Tubo corrugato 20 mm (rotolo 50 m)", 17.30),
    ("SCA-DER", "Scatola di derivazione stagna", 4.60),
    ("PRE-SCH", "Presa schuko da incasso", 6.80),
    ("SEN-PIR", "Sensore di presenza a infrarossi", 31.20),
    ("VID-KIT", "Kit videocitofono bifamiliare", 289.00),
    ("UPS-1000", "Gruppo di continuità 1000 VA", 215.00),
    ("ATT-KIT", "Kit attrezzi elettricista", 129.50),
]
# Offer row types (SOFC 01): provisional product and gift, definitive product and gift.
TIPO_PROVV, OMAGGIO_PROVV, TIPO_DEF, OMAGGIO_DEF = 5, 6, 1, 4
SPESE = [("", "Spese di trasporto", 25.00), ("", "Spese di incasso", 3.50)]
DESCRIZIONI = ["Consegna al piano con sponda idraulica", "Merce come da vostra richiesta",
               "Materiale per cantiere di via Roma", "Rif. vostra conferma telefonica"]

CAUSALI = {
    "CausaliFattCli": [("FV", "Fattura di vendita", 1), ("NC", "Nota di credito", 3)],
    "CausaliBolleCli": [("DT", "Documento di trasporto", 0, 0), ("DR", "DDT di reso / rettifica", 0, 1)],
    "CausaliOrdCli": [("OC", "Ordine cliente", 0), ("OW", "Ordine da sito web", 0)],
    "CausaliOffCli": [("OF", "Offerta a cliente", 0)],
    "CausaliFattFor": [("FA", "Fattura di acquisto", 1), ("NA", "Nota di credito fornitore", 3),
                       ("ND", "Nota di debito fornitore", 2)],
    "CausaliBolleFor": [("BF", "DDT fornitore", 0)],
    "CausaliOrdFor": [("OA", "Ordine a fornitore", 0)],
    "CausaliOffFor": [("QF", "Offerta di fornitore", 0)],
}

# type: (head, key, rows, totals, counterpart, kind of rows)
TIPI = {
    0: ("BolleCliTeste", "KBolleCliT", "BolleCliRighe", "BolleCliTot", "Cliente", "Q"),
    1: ("FattureCliTeste", "KFattCliT", "FattureCliRighe", "FattureCliTot", "Cliente", "Q"),
    2: ("OrdiniCliTeste", "KOrdiniCliT", "OrdiniCliRighe", "OrdiniCliTot", "Cliente", "O"),
    4: ("OfferteCliTeste", "KOfferteCliT", "OfferteCliRighe", "OfferteCliTot", "Cliente", "O"),
    10: ("BolleForTeste", "KBolleForT", "BolleForRighe", "BolleForTot", "Fornitore", "Q"),
    11: ("FattureForTeste", "KFattForT", "FattureForRighe", "FattureForTot", "Fornitore", "Q"),
    12: ("OrdiniForTeste", "KOrdiniForT", "OrdiniForRighe", "OrdiniForTot", "Fornitore", "O"),
    14: ("OfferteForTeste", "KOfferteForT", "OfferteForRighe", "OfferteForTot", "Fornitore", "O"),
}


def sql_testo(v):
    return "'" + v.replace("'", "''") + "'"


def valore(v):
    if v is None:
        return "NULL"
    if isinstance(v, str):
        return sql_testo(v)
    if isinstance(v, float):
        return repr(round(v, 4))
    return str(v)


def inserimenti(tabella, colonne, righe):
    out = []
    for i in range(0, len(righe), RIGHE_PER_INSERT):
        blocco = righe[i:i + RIGHE_PER_INSERT]
        out.append("INSERT INTO %s (%s) VALUES\n%s;" % (
            tabella, ", ".join(colonne), ",\n".join("(" + ", ".join(valore(v) for v in r) + ")" for r in blocco)))
    return "\n".join(out)


def provvisori_definiti():
    """The customer each defined provisional customer became, from the accounts' demo data."""
    testo = open(os.path.join(RISORSE, "clienti.sql"), encoding="utf-8").read()
    inizio = testo.index("INSERT INTO ClientiProvv")
    fine = testo.index(";\n", inizio)
    # IdCliente and DataDefStato are read by their place in the column list, whatever follows them.
    colonne = [c.strip() for c in testo[testo.index("(", inizio) + 1:testo.index(")", inizio)].split(",")]
    i_cliente, i_data = colonne.index("IdCliente"), colonne.index("DataDefStato")
    definiti = {}
    for riga in re.findall(r"^\((.*)\),?$", testo[testo.index("VALUES", inizio):fine], re.M):
        valori = re.findall(r"'(?:[^']|'')*'|[^,\s][^,]*", riga)
        cliente = valori[i_cliente].strip("'")
        if re.fullmatch(r"\d{8}", cliente) and valori[i_data] != "NULL":
            definiti[valori[1].strip("'")] = cliente
    return definiti


def destinazioni():
    """The destinations of each customer, from the accounts' demo data."""
    testo = open(os.path.join(RISORSE, "clienti.sql"), encoding="utf-8").read()
    inizio = testo.index("INSERT INTO Destinazioni")
    fine = testo.index(";\n", inizio)
    dest = {}
    for tp, conto, n in re.findall(r"^\('(\w\w)', '(\d{8})', (\d+),", testo[inizio:fine], re.M):
        dest.setdefault((tp, conto), []).append(int(n))
    return dest


# The row kinds the totals engine reads of each document type: class (0 goods, 1 gift, 2 description),
# product and quantity. The invoices' are ditta.sql's; magazzino_impegni.sql configures the goods and
# description rows of the orders, valori_progetti.sql those of the customer offers.
CLASSI_RIGHE = {1: (0, 1, 1), 2: (2, 0, 0), 3: (0, 0, 0), 4: (1, 1, 1), 5: (0, 1, 1), 6: (1, 1, 1)}
ALTROVE = {(2, 1), (2, 2), (12, 1), (12, 2), (4, 1), (4, 2)}
CONFIGURAZIONE_RIGHE = [(t, r) + CLASSI_RIGHE[r] for t in (0, 2, 4, 10, 11, 12, 13, 14) for r in sorted(CLASSI_RIGHE)
                        if (t, r) not in ALTROVE]


class Documenti:
    def __init__(self):
        self.rnd = random.Random(SEED)
        self.teste = {t: [] for t in TIPI}
        self.righe = {t: [] for t in TIPI}
        self.chiave = {t: 0 for t in TIPI}
        self.numeri = {}
        self.dest = destinazioni()
        self.definiti = provvisori_definiti()
        # Its own sequence, so that the other documents stay as they were.
        self.rnd_provv = random.Random(SEED + 1)
        self.k_righe_offerte = 0

    def documento(self, tipo, tp, conto, anno, giorno, causale, **altro):
        rnd = self.rnd
        self.chiave[tipo] += 1
        k = self.chiave[tipo]
        _, _, _, _, _, genere = TIPI[tipo]
        dest = 0
        if self.dest.get((tp, conto)) and rnd.random() < 0.3:
            dest = rnd.choice(self.dest[(tp, conto)])
        serie = altro.pop("Serie", 1)
        provvisorio = altro.pop("Provvisorio", False)
        testa = dict(K=k, IdCausale=causale, Anno=-anno, Serie=serie, Giorno=giorno, Tp=tp, Conto=conto,
                     IdDestinazione=dest, IdPagamento=rnd.choice(["RD", "RD30", "RB", "RB", "BB60"]), **altro)
        self.teste[tipo].append(testa)
        n_righe = rnd.randint(1, 4)
        stato = altro.get("FlStato", 0)
        for r in range(1, n_righe + 1):
            if r == n_righe and rnd.random() < 0.25:
                idp, ds, prezzo = rnd.choice(SPESE)
                tr, q = 3, 1.0
            elif r > 1 and rnd.random() < 0.1:
                idp, ds, prezzo, tr, q = "", rnd.choice(DESCRIZIONI), 0.0, 2, 0.0
            else:
                idp, ds, prezzo = rnd.choice(PRODOTTI)
                tr, q = 1, float(rnd.choice([1, 2, 3, 5, 10, 12, 20, 25, 50]))
            importo = round(q * prezzo, 2)
            if genere == "Q":
                self.righe[tipo].append((k, r, tr, idp, ds, q, prezzo, importo))
            else:
                # Orders move through their states row by row; offers are taken up by the orders.
                spe = ann = 0.0
                fl = 0
                if stato == 2 or (stato == 1 and r == 1):
                    spe, fl = q, 2
                elif stato == 1 and q > 1 and rnd.random() < 0.6:
                    spe, fl = float(int(q / 2)), 1
                elif stato == 3:
                    ann, fl = q, 3
                consegna = rnd.randint(7, 45)
                self.righe[tipo].append((k, r, tr, idp, ds, q, spe, ann, prezzo, importo, consegna, fl))
        if provvisorio:
            self.righe_provvisorie(k, n_righe, tp == "CL")

    def righe_provvisorie(self, k, dopo, definite):
        """A product and a gift row of the provisional types (definitive once the customer is)."""
        rnd = self.rnd_provv
        (idp, ds, prezzo), (ido, dso, _) = rnd.sample(PRODOTTI, 2)
        q = float(rnd.choice([1, 2, 5, 10]))
        consegna = rnd.randint(7, 45)
        tipo, omaggio = (TIPO_DEF, OMAGGIO_DEF) if definite else (TIPO_PROVV, OMAGGIO_PROVV)
        importo = round(q * prezzo, 2)
        self.righe[4].append((k, dopo + 1, tipo, idp, ds, q, 0.0, 0.0, prezzo, importo, consegna, 0))
        self.righe[4].append((k, dopo + 2, omaggio, ido, dso + " (omaggio)", 1.0, 0.0, 0.0, 0.0, 0.0, consegna, 0))
        return importo

    def conto(self, tp, conto, fornitore):
        rnd = self.rnd
        for anno in range(ANNI):
            giorni = lambda n: sorted(rnd.randint(0, 364) for _ in range(n))
            fatture = giorni(rnd.randint(2, 6))
            for g in fatture:
                if fornitore:
                    causale = rnd.choices(["FA", "NA", "ND"], [10, 1, 1])[0]
                    self.documento(11, tp, conto, anno, g, causale)
                    if rnd.random() < 0.6:
                        self.documento(10, tp, conto, anno, max(0, g - rnd.randint(0, 10)), "BF")
                else:
                    nc = rnd.random() < 0.12
                    self.documento(1, tp, conto, anno, g, "NC" if nc else "FV",
                                   FlTipoDoc=1 if not nc and rnd.random() < 0.05 else 0)
                    if not nc and rnd.random() < 0.6:
                        rettifica = rnd.random() < 0.08
                        self.documento(0, tp, conto, anno, max(0, g - rnd.randint(0, 10)), "DR" if rettifica else "DT",
                                       Serie=rnd.choice([1, 1, 2]))
            for g in giorni(rnd.randint(1, 3)):
                stato = rnd.choices([0, 1, 2, 3], [2 + 4 * (anno == 0), 2, 6, 1])[0]
                if fornitore:
                    self.documento(12, tp, conto, anno, g, "OA", FlStato=stato)
                else:
                    self.documento(2, tp, conto, anno, g, rnd.choice(["OC", "OC", "OW"]), FlStato=stato)
            for g in giorni(rnd.randint(1, 2)):
                if fornitore:
                    self.documento(14, tp, conto, anno, g, "QF")
                else:
                    self.documento(4, tp, conto, anno, g, "OF")

    def genera(self):
        rnd = self.rnd
        # The first customers are those the demo's other data and pictures show most.
        clienti = list(range(1, 11)) + rnd.sample(range(11, 3001), CLIENTI - 10)
        for n in clienti:
            self.conto("CL", "%08d" % n, False)
        for n in rnd.sample(range(1, 401), FORNITORI):
            self.conto("FO", "%08d" % n, True)
        for n in rnd.sample(range(1, 61), CLIENTI_PROVV):
            for anno in range(2):
                for _ in range(rnd.randint(1, 2)):
                    codice = "%08d" % n
                    cliente = self.definiti.get(codice)
                    tp, conto = ("CL", cliente) if cliente else ("CP", codice)
                    self.documento(4, tp, conto, anno, rnd.randint(0, 364), "OF", Provvisorio=True)
        for n in rnd.sample(range(1, 31), FORNITORI_PROVV):
            self.documento(14, "FP", "%08d" % n, 0, rnd.randint(0, 364), "QF")

    def numera(self):
        """Numbers each year and series in date order (the year still relative)."""
        for tipo, teste in self.teste.items():
            ultimo = {}
            for t in sorted(teste, key=lambda t: (t["Anno"], t["Serie"], t["Giorno"], t["K"])):
                c = (t["Anno"], t["Serie"])
                ultimo[c] = ultimo.get(c, 0) + 1
                t["Numero"] = ultimo[c]

    def script(self):
        out = ["-- The demo company's suite documents, written by scripts/genera_demo_documenti.py: do not edit.",
               "-- Causals."]
        for tabella, righe in CAUSALI.items():
            if tabella == "CausaliFattCli":
                continue  # the company's own (ditta.sql)
            colonne = ["IdCausale", "DsCausale", "FlTipoDocumento"] + (["FlGesRettifiche"] if len(righe[0]) > 3 else [])
            out.append(inserimenti(tabella, colonne, righe))
        out.append("-- The series' descriptions, for the three years of the documents.")
        out.append("INSERT INTO ProtIva (Anno, Serie, DsSerie) SELECT CAST(strftime('%Y', 'now', 'localtime') AS INTEGER)"
                   " - A.N, 1, 'Italia' FROM (SELECT 0 AS N UNION ALL SELECT 1 UNION ALL SELECT 2) A;")
        out.append("INSERT INTO ProtDocumenti (FlTipoDocumento, Anno, Serie, DsSerie) SELECT S.T, CAST(strftime('%Y', "
                   "'now', 'localtime') AS INTEGER) - A.N, S.S, S.Ds FROM (SELECT 0 AS N UNION ALL SELECT 1 UNION ALL "
                   "SELECT 2) A, (SELECT 0 AS T, 1 AS S, 'Sede' AS Ds UNION ALL SELECT 0, 2, 'Filiale di Verona' "
                   "UNION ALL SELECT 2, 1, '' UNION ALL SELECT 4, 1, 'Commerciale') S;")
        out.append("-- The row kinds of the documents, as the invoices' (ditta.sql): goods, descriptions, expenses, "
                   "gifts, the provisional products and gifts; those other scripts configure are theirs.")
        out.append(inserimenti("TipiRigoCfg", ["FlTipoDocumento", "TipoRigo", "FlClasseRigo", "FlProdotto",
                                               "FlQuantita"], CONFIGURAZIONE_RIGHE))
        for tipo, (testa, chiave, righe, totali, cp, genere) in TIPI.items():
            out.append("-- %s" % testa)
            colonne = [chiave, "IdCausale", "Anno", "Serie", "Numero", "DataDocumento", "Id%sTp" % cp, "Id%s" % cp,
                       "IdDestinazione", "IdPagamento"]
            extra = [c for c in ("FlTipoDoc", "FlStato") if any(c in t for t in self.teste[tipo])]
            if tipo == 4:
                out.append("-- The customer offers' row types and their descriptions.")
                out.append("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SOFC', '01', "
                           "'TipoRigoProdPN=%d\nTipoRigoProdPO=%d\nTipoRigoProdDN=%d\nTipoRigoProdDO=%d');"
                           % (TIPO_PROVV, OMAGGIO_PROVV, TIPO_DEF, OMAGGIO_DEF))
                out.append("INSERT INTO TipiRigo VALUES (%d, 'Prodotto provvisorio'), (%d, 'Omaggio provvisorio');"
                           % (TIPO_PROVV, OMAGGIO_PROVV))
            out.append(inserimenti(testa, colonne + extra, [
                (t["K"], t["IdCausale"], t["Anno"], t["Serie"], t["Numero"], t["Giorno"], t["Tp"], t["Conto"],
                 t["IdDestinazione"], t["IdPagamento"]) + tuple(t.get(c, 0) for c in extra) for t in self.teste[tipo]]))
            if genere == "Q":
                cr = [chiave, "NumOrdine", "TipoRigo", "IdProdotto", "Descrizione", "Quantita", "Prezzo", "ImportoNetto"]
            else:
                cr = [chiave, "NumOrdine", "TipoRigo", "IdProdotto", "Descrizione", "QuantitaOrd", "QuantitaSpe",
                      "QuantitaAnn", "Prezzo", "ImportoNetto", "DataConsegna", "FlStato"]
            righe_tipo = self.righe[tipo]
            if tipo == 4:
                cr = cr + ["KOfferteCliR"]
                righe_tipo = [r + (n,) for n, r in enumerate(righe_tipo, start=1)]
            out.append(inserimenti(righe, cr, righe_tipo))
            # The year before the demo's and the day of that year become dates; what would come after
            # the day the demo is made goes, with its rows.
            out.append(("UPDATE {t} SET DataDocumento = datetime(date('now', 'localtime', 'start of year', Anno || "
                        "' years', DataDocumento || ' days')), Anno = CAST(strftime('%Y', 'now', 'localtime') AS "
                        "INTEGER) + Anno;\n"
                        "DELETE FROM {t} WHERE DataDocumento > datetime(date('now', 'localtime'));\n"
                        "DELETE FROM {r} WHERE {k} NOT IN (SELECT {k} FROM {t});").format(
                t=testa, r=righe, k=chiave))
            # What the totals engine reads when the demo is made: every row at 22 %, its gross
            # amount its net one (no row discount), the payment term running from the date.
            out.append(("UPDATE {r} SET IdIva = '22', ImportoLordo = ImportoNetto;\n"
                        "UPDATE {t} SET DataPagamento = DataDocumento;").format(t=testa, r=righe))
            if tipo == 4:
                out.append("UPDATE OfferteCliRighe SET IdClienteTp = (SELECT T.IdClienteTp FROM OfferteCliTeste T WHERE "
                           "T.KOfferteCliT = OfferteCliRighe.KOfferteCliT), IdCliente = (SELECT T.IdCliente FROM "
                           "OfferteCliTeste T WHERE T.KOfferteCliT = OfferteCliRighe.KOfferteCliT);")
            if genere == "O":
                out.append(("UPDATE {r} SET DataConsegna = (SELECT datetime(T.DataDocumento, '+' || {r}.DataConsegna "
                            "|| ' days') FROM {t} T WHERE T.{k} = {r}.{k});").format(t=testa, r=righe, k=chiave))
        out.append("-- Some activity movements refer to the latest document of their account before them.")
        for tipo, modulo in ((1, 4), (2, 5), (4, 3), (0, 11), (11, 6), (12, 7)):
            testa, chiave, _, _, cp, _ = TIPI[tipo]
            cond = "D.Id{cp}Tp = M.IdContoTp AND D.Id{cp} = M.IdConto AND D.DataDocumento <= M.DataInizio"
            out.append(("INSERT OR IGNORE INTO xcom_MovimentiDoc (KMovimenti, FlTipoDocumento, KTestaDoc)\n"
                        "SELECT M.KMovimenti, {tipo}, (SELECT MAX(D.{k}) FROM {t} D WHERE " + cond +
                        " AND D.DataDocumento = (SELECT MAX(D.DataDocumento) FROM {t} D WHERE " + cond + "))\n"
                        "FROM xcom_Movimenti M WHERE M.KMovimenti % {m} = 0 AND EXISTS (SELECT 1 FROM {t} D WHERE " +
                        cond + ");").format(tipo=tipo, k=chiave, t=testa, cp=cp, m=modulo))
        return "\n".join(out) + "\n"


def main():
    d = Documenti()
    d.genera()
    d.numera()
    with open(os.path.join(RISORSE, "documenti.sql"), "w", encoding="utf-8", newline="\n") as f:
        f.write(d.script())


if __name__ == "__main__":
    main()
