#!/usr/bin/env python3
"""Writes the demo company's stock: resources/demo/magazzino_movimenti.sql, loaded after the stock
settings, causals and document protocols of resources/demo/magazzino.sql.

The warehouses (the main one with its storage locations, the Verona branch, the consignment stock
left out of availability and stock levels, a non-stock one), the lots of the lot-managed cables and
the variants of the LED strip. Then the movements, three warehouse years of them:
- the opening stock of the first year and, at the start of each later year, the stock carried over
  from the year before (by product, warehouse and detail);
- a purchase load at the start of every quarter, sized from the quarter's sales of the documents
  (so that stock does not go below zero), each quarter a new lot of the cables;
- a movement row for every product row of the stock-moving documents of documenti.sql (delivery
  notes and invoices whose causal names a warehouse causal), with the header of its document's
  protocol, in the branch's warehouse for the branch's delivery notes;
- the quantity details of every movement of a product kept by lot, location or variant.
The balances (EsistenzeArt by product, warehouse and year; LottiSaldi by detail) are then computed
from the movements in SQL, column by column from the causal flags, with the positions and
treatments read from src/warehouse/stock/posizioni_saldi.cpp. Dates are days of a year before the
demo's, turned into dates when the demo is made; what would fall after that day goes.

The documents are those of genera_demo_documenti.py, made again here from its fixed seed. Run it
again after a change to either, and raise the demo version (shell/demo.h) in the same commit.
"""
import math
import os
import random
import re
import sys

QUI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, QUI)
import genera_demo_documenti as documenti  # noqa: E402

SEED = 20261217
RADICE = os.path.join(QUI, "..")
RISORSE = os.path.join(RADICE, "resources", "demo")
POSIZIONI = os.path.join(RADICE, "src", "warehouse", "stock", "posizioni_saldi.cpp")

MAGAZZINI_NUOVI = [(4, "Materiale di consumo", 0, 1, 0, 0)]
# Storage locations of the main warehouse (the base one stands for none).
COLLOCAZIONI = [("BASE", "Nessuna collocazione", 0), ("A01", "Scaffale A ripiano 1", 1), ("A02", "Scaffale A ripiano 2", 2),
                ("B01", "Scaffale B ripiano 1", 3), ("B02", "Scaffale B ripiano 2", 4), ("BANCO", "Banco di carico", 9)]
# Where each location-kept product lies in the main warehouse.
COLLOCAZIONE = {"CAV-0150": "A01", "CAV-0250": "A02", "TUB-G20": "B01", "QDR-0412": "B02"}
LOTTI = ("CAV-0150", "CAV-0250")
VARIANTI = {"LED-STR5": ("ROSSO", "BLU")}
SEDE, FILIALE, DEPOSITO = 1, 2, 3
# Document types, their head and rows tables and the causal table.
TIPI = {
    0: ("BolleCliTeste", "KBolleCliT", "BolleCliRighe", "CausaliBolleCli", "Cliente"),
    1: ("FattureCliTeste", "KFattCliT", "FattureCliRighe", "CausaliFattCli", "Cliente"),
    10: ("BolleForTeste", "KBolleForT", "BolleForRighe", "CausaliBolleFor", "Fornitore"),
    11: ("FattureForTeste", "KFattForT", "FattureForRighe", "CausaliFattFor", "Fornitore"),
}
# The warehouse causals of the documents (resources/demo/magazzino.sql): those that unload.
SCARICO = {"FV", "DT"}
CARICO_RESO = {"NC", "DR"}
CARICO = {"BF", "FA"}
DATA = "datetime(date('now', 'localtime', 'start of year', ({a}) || ' years', ({g}) || ' days'))"


def data(anno, giorno):
    return DATA.format(a=anno, g=giorno)


def posizioni():
    """The positions of the causal flags and balance columns, from the table of facts."""
    testo = open(POSIZIONI, encoding="utf-8").read()
    righe = re.findall(r'\{(\d+), "(\w+)", "(\w+)", T::(\w+), "(\w*)", L::(\w+)\}', testo)
    assert len(righe) == 42, "posizioni_saldi.cpp: 42 positions expected"
    return [(int(p), col, fl, tr, lot, imp) for p, col, fl, tr, lot, imp in righe]


def valore(v):
    if v is None:
        return "NULL"
    if isinstance(v, str):
        return "'" + v.replace("'", "''") + "'"
    if isinstance(v, float):
        return repr(round(v, 4))
    return str(v)


def codice_lotto(anno, trimestre):
    """A lot of the year it is made in and its quarter (0 the first year's opening stock); its code,
    the cable's number, the year and the quarter, is made in SQL (LOTTO_SQL)."""
    return (anno, trimestre + 1)


# The code of a lot whose year row Y and number L stand beside the product P.
LOTTO_SQL = "substr({p}, 5) || '-' || {y}.Anno || '-' || {l}"


class Magazzino:
    def __init__(self):
        self.rnd = random.Random(SEED)
        self.doc = documenti.Documenti()
        self.doc.genera()
        self.doc.numera()
        self.prezzi = {p: prezzo for p, _, prezzo in documenti.PRODOTTI}
        self.movimenti = []   # (K, anno, giorno, causale, magazzino, prodotto, quantita, prezzo, conto)
        self.dettagli = []    # (K, variante, gruppo, lotto (anno, numero) or None, quantita)
        self.lotti = []       # (prodotto, lotto (anno, numero), anno, giorno, fornitore)
        self.fornitori = sorted({t["Conto"] for t in self.doc.teste[11]})[:4]

    def uscite(self):
        """Units each product leaves each warehouse by in each quarter of each year, from the documents,
        less what the suppliers' documents and the customers' returns bring in."""
        teste = {}
        for tipo in TIPI:
            for t in self.doc.teste[tipo]:
                teste[(tipo, t["K"])] = t
        u = {}
        for tipo in TIPI:
            for k, _, tr, idp, _, q, _, _ in self.doc.righe[tipo]:
                t = teste[(tipo, k)]
                if tr != 1 or not idp or t["IdCausale"] not in SCARICO | CARICO_RESO | CARICO:
                    continue
                if t["IdCausale"] not in SCARICO:
                    q = -q
                mag = FILIALE if tipo == 0 and t["Serie"] == 2 else SEDE
                # The quarter whose load (and lot) is the newest on the day of the sale.
                trimestre = max(q for q in range(4) if self.giorni_acquisto[(t["Anno"], q)] <= t["Giorno"])
                c = (idp, mag, t["Anno"], trimestre)
                u[c] = u.get(c, 0) + q
        return u

    def movimento(self, anno, giorno, causale, magazzino, prodotto, quantita, conto=""):
        k = len(self.movimenti) + 1
        prezzo = round(self.prezzi[prodotto] * 0.62, 2)
        self.movimenti.append((k, anno, giorno, causale, magazzino, prodotto, float(quantita), prezzo, conto))
        return k

    def dettagli_di(self, k, prodotto, magazzino, quantita, lotto):
        """The details of a generated movement: its lot, its location, its variants half and half."""
        gruppo = COLLOCAZIONE.get(prodotto, "") if magazzino == SEDE else ""
        if prodotto in VARIANTI:
            a, b = VARIANTI[prodotto]
            meta = math.ceil(quantita / 2)
            self.dettagli.append((k, a, gruppo, None, float(meta)))
            self.dettagli.append((k, b, gruppo, None, float(quantita - meta)))
        elif gruppo or lotto:
            self.dettagli.append((k, "", gruppo, lotto, float(quantita)))

    def genera(self):
        rnd = self.rnd
        prodotti = [p for p, _, _ in documenti.PRODOTTI]
        anni = range(-(documenti.ANNI - 1), 1)
        # Each quarter's goods are bought just before it starts (the first on the year's first day).
        self.giorni_acquisto = {(anno, q): max(0, q * 91 - rnd.randint(1, 5)) for anno in anni for q in range(4)}
        uscite = self.uscite()
        # The opening stock of the first year, in the main warehouse, the branch and the consignment
        # stock; later years open with what the one before left (carried over in SQL).
        primo = anni[0]
        for p in prodotti:
            for mag, q in ((SEDE, rnd.choice([20, 30, 40, 60])), (FILIALE, rnd.choice([5, 10, 15])),
                           (DEPOSITO, rnd.choice([0, 0, 4, 6]))):
                if not q:
                    continue
                lotto = None
                if p in LOTTI:
                    lotto = codice_lotto(primo, -1)
                    if mag == SEDE:
                        self.lotti.append((p, lotto, primo, 0, ""))
                k = self.movimento(primo, 0, "RI", mag, p, q)
                self.dettagli_di(k, p, mag, q, lotto)
        # A load at the start of every quarter for each warehouse that sells: the quarter's sales and
        # a margin, rounded up to tens; the cables come in a new lot each quarter.
        for anno in anni:
            for trimestre in range(4):
                giorno = self.giorni_acquisto[(anno, trimestre)]
                fornitore = rnd.choice(self.fornitori)
                for p in prodotti:
                    lotto = None
                    if p in LOTTI:
                        lotto = codice_lotto(anno, trimestre)
                        self.lotti.append((p, lotto, anno, giorno, fornitore))
                    for mag in (SEDE, FILIALE):
                        venduto = uscite.get((p, mag, anno, trimestre), 0)
                        if venduto <= 0:
                            continue
                        # The colours are sold one row each in turn: a margin for either.
                        margine = 20 if p in VARIANTI else rnd.randint(2, 12)
                        q = int(math.ceil((venduto * 1.15 + margine) / 10.0) * 10)
                        k = self.movimento(anno, giorno, "CA", mag, p, q, fornitore)
                        self.dettagli_di(k, p, mag, q, lotto)
        # Inventory adjustments: a few pieces found in the main warehouse, a few broken ones.
        for anno in anni:
            for causale, p in (("IP", rnd.choice(prodotti)), ("IN", rnd.choice(prodotti))):
                giorno = rnd.randint(300, 330)
                q = rnd.randint(1, 3)
                k = self.movimento(anno, giorno, causale, SEDE, p, q)
                self.dettagli_di(k, p, SEDE, q, None if p not in LOTTI else codice_lotto(anno, 3))

    def script(self):
        pos = posizioni()
        out = ["-- The demo company's stock, written by scripts/genera_demo_magazzino.py: do not edit."]
        out.append("-- Warehouses and the main one's storage locations; the consignment stock counts neither in the\n"
                   "-- availability nor in the stock levels; the consumables' warehouse holds no stock.")
        out.append("UPDATE Magazzini SET FlEscludiGiacDisp = 1, FlEscludiScorta = 1 WHERE IdMagazzino = %d;" % DEPOSITO)
        out.append("INSERT INTO Magazzini (IdMagazzino, DsMagazzino, FlUbicazioni, FlTipoMagazzino, FlEscludiGiacDisp, "
                   "FlEscludiScorta) VALUES\n%s;" % ",\n".join("(" + ", ".join(valore(v) for v in m) + ")"
                                                             for m in MAGAZZINI_NUOVI))
        out.append("INSERT INTO Collocazioni (IdCollocazione, DsCollocazione, IdMagazzino, FlPriorita) VALUES\n%s;" % ",\n".join(
            "(%s, %s, %d, %d)" % (valore(c), valore(d), SEDE, pr) for c, d, pr in COLLOCAZIONI))
        out.append("-- The LED strip comes in colours.")
        out.append("UPDATE Articoli SET FlGesVarianti = 1 WHERE IdProdotto IN (%s);" % ", ".join(valore(p) for p in VARIANTI))
        out.append("-- The demo's years: their first day and their number, read once.")
        out.append("CREATE TEMP TABLE AnniDemo (A INTEGER PRIMARY KEY, Inizio TEXT, Anno TEXT);")
        out.append("INSERT INTO AnniDemo (A, Inizio) VALUES %s;" % ", ".join(
            "(%d, date('now', 'localtime', 'start of year', '%d years'))" % (a, a) for a in range(-(documenti.ANNI - 1), 1)))
        out.append("UPDATE AnniDemo SET Anno = strftime('%Y', Inizio);")
        out.append("-- The cables' lots, one a quarter, each expiring (for the insulation's warranty) five years on.")
        out.append("CREATE TEMP TABLE LottiDemo (Prodotto TEXT, LA INTEGER, LN INTEGER, A INTEGER, G INTEGER, Fornitore TEXT, "
                   "Priorita INTEGER);")
        out.append("INSERT INTO LottiDemo VALUES\n%s;" % ",\n".join(
            "(%s, %d, %d, %d, %d, %s, %d)" % (valore(p), l[0], l[1], a, g, valore(f), i % 3)
            for i, (p, l, a, g, f) in enumerate(self.lotti)))
        out.append(("INSERT INTO Lotti (IdProdotto, IdLotto, DsLotto, FlTipoLotto, FlTipoDocumento, DataDocumento, IdFornitore, "
                    "DataCreazione, DataScadenza, FlPriorita)\n"
                    "SELECT L.Prodotto, {lotto}, 'Matassa ' || L.Prodotto, 'A', CASE WHEN L.Fornitore <> '' THEN 99 ELSE 0 END, "
                    "datetime(Y.Inizio, L.G || ' days'), L.Fornitore, datetime(Y.Inizio, L.G || ' days'), "
                    "datetime(Y.Inizio, L.G || ' days', '+5 years'), L.Priorita\n"
                    "FROM LottiDemo L INNER JOIN AnniDemo Y ON Y.A = L.A INNER JOIN AnniDemo YL ON YL.A = L.LA;").format(
                        lotto=LOTTO_SQL.format(p="L.Prodotto", y="YL", l="L.LN")))
        out.append("-- The movements without a document: opening stock, purchases, inventory adjustments.")
        out.append("CREATE TEMP TABLE MovimentiDemo (K INTEGER PRIMARY KEY, A INTEGER, G INTEGER, Causale TEXT, Magazzino INTEGER, "
                   "Prodotto TEXT, Quantita FLOAT, Prezzo FLOAT, Conto TEXT);")
        righe = ["(%d, %d, %d, %s, %d, %s, %r, %r, %s)" % (k, a, g, valore(c), m, valore(p), q, pr, valore(conto))
                 for k, a, g, c, m, p, q, pr, conto in self.movimenti]
        for i in range(0, len(righe), 400):
            out.append("INSERT INTO MovimentiDemo VALUES\n%s;" % ",\n".join(righe[i:i + 400]))
        out.append("INSERT INTO MovMagazzino (KMovMag, Esercizio, Protocollo, DataMovimento, DataDocumento, IdCausale, "
                   "IdMagazzino1, IdMagazzino2, IdProdotto, IdContoTp, Quantita, PrezzoMov, Valore, IdConto, FlTipoDocum, "
                   "RifDocumento)\n"
                   "SELECT M.K, 0, 0, datetime(Y.Inizio, M.G || ' days'), datetime(Y.Inizio, M.G || ' days'), M.Causale, "
                   "M.Magazzino, M.Magazzino, M.Prodotto, CASE WHEN M.Conto <> '' THEN 'FO' ELSE '' END, M.Quantita, M.Prezzo, "
                   "ROUND(M.Quantita * M.Prezzo, 2), M.Conto, 99, M.Causale || ' ' || M.K\n"
                   "FROM MovimentiDemo M INNER JOIN AnniDemo Y ON Y.A = M.A;")
        out.append("CREATE TEMP TABLE DettagliDemo (K INTEGER, Variante TEXT, Gruppo TEXT, LA INTEGER, LN INTEGER, Quantita FLOAT);")
        righe = ["(%d, %s, %s, %s, %s, %r)" % (k, valore(v), valore(gr), valore(l[0] if l else None),
                                             valore(l[1] if l else None), q) for k, v, gr, l, q in self.dettagli]
        for i in range(0, len(righe), 400):
            out.append("INSERT INTO DettagliDemo VALUES\n%s;" % ",\n".join(righe[i:i + 400]))
        out.append(("INSERT INTO DettQtaDoc (FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante, Gruppo, IdLotto, Quantita)\n"
                    "SELECT 99, 0, D.K, D.Variante, D.Gruppo, CASE WHEN D.LA IS NULL THEN '' ELSE {lotto} END, D.Quantita\n"
                    "FROM DettagliDemo D INNER JOIN MovimentiDemo M ON M.K = D.K LEFT JOIN AnniDemo YL ON YL.A = D.LA;").format(
                        lotto=LOTTO_SQL.format(p="M.Prodotto", y="YL", l="D.LN")))
        out.append("DROP TABLE LottiDemo;\nDROP TABLE MovimentiDemo;\nDROP TABLE DettagliDemo;\nDROP TABLE AnniDemo;")
        out.append(self.sql_documenti())
        out.append(self.sql_riporti())
        out.append(self.sql_saldi(pos))
        out.append("-- The counters of the movement rows and the details stand past the demo's rows.")
        out.append("INSERT INTO Contatori (Tabella, Contatore) SELECT 'MovMagazzino', IFNULL(MAX(KMovMag), 0) FROM MovMagazzino;\n"
                   "INSERT INTO Contatori (Tabella, Contatore) SELECT 'DettQtaDoc', IFNULL(MAX(KDettQta), 0) FROM DettQtaDoc;")
        return "\n".join(out) + "\n"

    @staticmethod
    def sql_documenti():
        out = ["-- Nothing after the day the demo is made; the generated movements take their warehouse year.",
               "DELETE FROM MovMagazzino WHERE DataMovimento > datetime(date('now', 'localtime'));",
               "DELETE FROM Lotti WHERE DataCreazione > datetime(date('now', 'localtime'));",
               "UPDATE MovMagazzino SET Esercizio = (SELECT P.Esercizio FROM ProtMagazzino P WHERE "
               "MovMagazzino.DataMovimento BETWEEN P.DataInizio AND P.DataFine);"]
        out.append("-- A movement row for each product row of the stock-moving documents: the warehouse causal of "
                   "the\n-- document's causal, or of its row kind; the branch's delivery notes move the branch's "
                   "warehouse.")
        for tipo, (testa, k, righe, causali, cp) in TIPI.items():
            mag = "CASE WHEN T.Serie = 2 THEN %d ELSE %d END" % (FILIALE, SEDE) if tipo == 0 else str(SEDE)
            dest = "T.IdDestinazione" if cp == "Cliente" else "0"
            out.append((
                "INSERT INTO MovMagazzino (Esercizio, Protocollo, NumOrdine, DataMovimento, DataCompetenza, "
                "AnnoCompetenza, MeseCompetenza, DataDocumento, IdContoTp, IdConto, IdDestinazione, RifDocumento, "
                "IdCausale, IdMagazzino1, IdMagazzino2, IdProdotto, FattConvProd, Quantita, PrezzoMov, Valore, IdDivisa, "
                "FlTipoDocum, KRigoDoc, IdUmDoc, QuantitaDoc, Prezzo)\n"
                "SELECT P.Esercizio, T.ProtMagazzino, R.NumOrdine, T.DataDocumento, T.DataDocumento, "
                "CAST(strftime('%Y', T.DataDocumento) AS INTEGER), CAST(strftime('%m', T.DataDocumento) AS INTEGER), "
                "T.DataDocumento, T.Id{cp}Tp, T.Id{cp}, {dest}, T.IdCausale || '-' || printf('%06d', T.Numero), "
                "COALESCE(S.IdCausaleMaga, C.IdCausaleMaga), {mag}, {mag}, R.IdProdotto, 1, R.Quantita, "
                "CASE WHEN R.Quantita <> 0 THEN ROUND(R.ImportoNetto / R.Quantita, 4) ELSE R.Prezzo END, "
                "R.ImportoNetto, T.IdDivisa, {tipo}, R.rowid, A.IdUm1, R.Quantita, R.Prezzo\n"
                "FROM {righe} R INNER JOIN {testa} T ON T.{k} = R.{k}\n"
                "INNER JOIN {causali} C ON C.IdCausale = T.IdCausale\n"
                "INNER JOIN ProtMagazzino P ON T.DataDocumento BETWEEN P.DataInizio AND P.DataFine\n"
                "INNER JOIN Articoli A ON A.IdProdotto = R.IdProdotto\n"
                "LEFT JOIN CausaliMagScar S ON S.FlTipoDocumento = {tipo} AND S.IdCausale = T.IdCausale AND "
                "S.TipoRigo = R.TipoRigo\n"
                "WHERE T.ProtMagazzino > 0 AND R.IdProdotto <> '' AND COALESCE(S.IdCausaleMaga, C.IdCausaleMaga) <> '' "
                "AND R.Quantita <> 0\n"
                "ORDER BY T.DataDocumento, T.{k}, R.NumOrdine;").format(
                    cp=cp, dest=dest, mag=mag, tipo=tipo, righe=righe, testa=testa, k=k, causali=causali))
            # Every document with a protocol has its header, whatever its rows.
            out.append((
                "INSERT INTO MovMagazzinoT (Esercizio, Protocollo, IdCausale, DataMovimento, DataCompetenza, "
                "AnnoCompetenza, MeseCompetenza, DataDocumento, IdContoTp, IdConto, IdDestinazione, RifDocumento, "
                "IdDivisa, IdMagazzino1, IdMagazzino2, InternalTS)\n"
                "SELECT P.Esercizio, T.ProtMagazzino, C.IdCausaleMaga, T.DataDocumento, T.DataDocumento, "
                "CAST(strftime('%Y', T.DataDocumento) AS INTEGER), CAST(strftime('%m', T.DataDocumento) AS INTEGER), "
                "T.DataDocumento, T.Id{cp}Tp, T.Id{cp}, {dest}, T.IdCausale || '-' || printf('%06d', T.Numero), "
                "T.IdDivisa, {mag}, {mag}, 1\n"
                "FROM {testa} T INNER JOIN {causali} C ON C.IdCausale = T.IdCausale\n"
                "INNER JOIN ProtMagazzino P ON T.DataDocumento BETWEEN P.DataInizio AND P.DataFine\n"
                "WHERE T.ProtMagazzino > 0;").format(cp=cp, dest=dest, mag=mag, testa=testa, causali=causali))
        out.append("-- The movements without a document take the next protocols of their year, and the counters "
                   "stand past them.")
        out.append("CREATE TEMP TABLE ProtocolliMovimenti AS SELECT M.KMovMag, P.Progressivo + ROW_NUMBER() OVER "
                   "(PARTITION BY M.Esercizio ORDER BY M.DataMovimento, M.KMovMag) AS Protocollo FROM MovMagazzino M "
                   "INNER JOIN ProtMagazzino P ON P.Esercizio = M.Esercizio WHERE M.FlTipoDocum = 99;")
        out.append("UPDATE MovMagazzino SET Protocollo = (SELECT Protocollo FROM ProtocolliMovimenti P WHERE P.KMovMag = "
                   "MovMagazzino.KMovMag) WHERE FlTipoDocum = 99;")
        out.append("DROP TABLE ProtocolliMovimenti;")
        out.append("UPDATE ProtMagazzino SET Progressivo = Progressivo + (SELECT COUNT(*) FROM MovMagazzino M WHERE "
                   "M.Esercizio = ProtMagazzino.Esercizio AND M.FlTipoDocum = 99);")
        return "\n".join(out)

    @staticmethod
    def sql_riporti():
        """Each later year opens with what the year before left, by warehouse and detail; the details
        of the documents' movements follow the product's keeping."""
        out = ["-- The documents' movements of a product kept by detail: the newest lot made by the day of the",
               "-- movement, the product's location in the main warehouse, the colour by the row.",
               "INSERT INTO DettQtaDoc (FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante, Gruppo, IdLotto, Quantita)\n"
               "SELECT 99, 0, M.KMovMag, CASE WHEN A.FlGesVarianti = 1 THEN CASE WHEN M.KMovMag %% 2 = 0 THEN "
               "'%s' ELSE '%s' END ELSE '' END, CASE WHEN A.FlGesGruppi = 1 AND G.FlUbicazioni = 1 THEN CASE M.IdProdotto %s "
               "END ELSE '' END, CASE WHEN A.FlGesLotti = 1 THEN COALESCE((SELECT L.IdLotto FROM Lotti L WHERE L.IdProdotto = "
               "M.IdProdotto AND L.DataCreazione <= M.DataMovimento ORDER BY L.DataCreazione DESC, L.IdLotto DESC LIMIT 1), '') "
               "ELSE '' END, M.Quantita\n"
               "FROM MovMagazzino M INNER JOIN Articoli A ON A.IdProdotto = M.IdProdotto INNER JOIN Magazzini G ON "
               "G.IdMagazzino = M.IdMagazzino1\n"
               "WHERE M.FlTipoDocum <> 99 AND (A.FlGesVarianti = 1 OR A.FlGesLotti = 1 OR (A.FlGesGruppi = 1 AND "
               "G.FlUbicazioni = 1));" % (VARIANTI["LED-STR5"][0], VARIANTI["LED-STR5"][1],
                                          " ".join("WHEN %s THEN %s" % (valore(p), valore(g)) for p, g in COLLOCAZIONE.items())),
               "DELETE FROM DettQtaDoc WHERE FlTipoDocumento = 99 AND KRigoDoc NOT IN (SELECT KMovMag FROM MovMagazzino);"]
        out.append("-- The opening stock of each later year: what the year before left, at its average load price.")
        out.append("CREATE TEMP TABLE Riporti (KMovMag INTEGER PRIMARY KEY, Esercizio INTEGER, IdProdotto TEXT, "
                   "IdMagazzino INTEGER, Quantita FLOAT, Valore FLOAT);")
        out.append("CREATE TEMP TABLE RiportiDett (KMovMag INTEGER, IdVariante TEXT, Gruppo TEXT, IdLotto TEXT, Quantita FLOAT);")
        for anno in range(-(documenti.ANNI - 2), 1):
            es = "CAST(strftime('%%Y', 'now', 'localtime', 'start of year', '%d years') AS INTEGER)" % anno
            out.append((
                "INSERT INTO Riporti (KMovMag, Esercizio, IdProdotto, IdMagazzino, Quantita, Valore)\n"
                "SELECT (SELECT MAX(KMovMag) FROM MovMagazzino) + ROW_NUMBER() OVER (ORDER BY M.IdProdotto, M.IdMagazzino1), "
                "{es}, M.IdProdotto, M.IdMagazzino1, SUM(C.FlEsistenza * M.Quantita), "
                "ROUND(SUM(C.FlEsistenza * M.Quantita) * COALESCE(SUM(CASE WHEN C.FlEsistenza > 0 THEN M.Valore END) / "
                "NULLIF(SUM(CASE WHEN C.FlEsistenza > 0 THEN M.Quantita END), 0), 0), 2)\n"
                "FROM MovMagazzino M INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale\n"
                "WHERE M.Esercizio = {es} - 1\n"
                "GROUP BY M.IdProdotto, M.IdMagazzino1 HAVING ROUND(SUM(C.FlEsistenza * M.Quantita), 3) > 0;\n"
                "INSERT INTO RiportiDett (KMovMag, IdVariante, Gruppo, IdLotto, Quantita)\n"
                "SELECT R.KMovMag, D.IdVariante, D.Gruppo, D.IdLotto, SUM(C.FlEsistenza * D.Quantita)\n"
                "FROM DettQtaDoc D INNER JOIN MovMagazzino M ON D.FlTipoDocumento = 99 AND D.KTestaDoc = 0 AND "
                "D.KRigoDoc = M.KMovMag\n"
                "INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale\n"
                "INNER JOIN Riporti R ON R.Esercizio = {es} AND R.IdProdotto = M.IdProdotto AND R.IdMagazzino = M.IdMagazzino1\n"
                "WHERE M.Esercizio = {es} - 1\n"
                "GROUP BY R.KMovMag, D.IdVariante, D.Gruppo, D.IdLotto HAVING ROUND(SUM(C.FlEsistenza * D.Quantita), 3) > 0;\n"
                "INSERT INTO MovMagazzino (KMovMag, Esercizio, Protocollo, DataMovimento, DataCompetenza, AnnoCompetenza, "
                "MeseCompetenza, DataDocumento, IdCausale, IdMagazzino1, IdMagazzino2, IdProdotto, Quantita, PrezzoMov, "
                "Valore, FlTipoDocum, RifDocumento)\n"
                "SELECT R.KMovMag, R.Esercizio, P.Progressivo + ROW_NUMBER() OVER (ORDER BY R.KMovMag), P.DataInizio, "
                "P.DataInizio, R.Esercizio, 1, P.DataInizio, 'RI', R.IdMagazzino, R.IdMagazzino, R.IdProdotto, R.Quantita, "
                "ROUND(R.Valore / R.Quantita, 4), R.Valore, 99, 'Riporto ' || (R.Esercizio - 1)\n"
                "FROM Riporti R INNER JOIN ProtMagazzino P ON P.Esercizio = R.Esercizio WHERE R.Esercizio = {es};\n"
                "INSERT INTO DettQtaDoc (FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante, Gruppo, IdLotto, Quantita)\n"
                "SELECT 99, 0, D.KMovMag, D.IdVariante, D.Gruppo, D.IdLotto, D.Quantita FROM RiportiDett D INNER JOIN "
                "Riporti R ON R.KMovMag = D.KMovMag WHERE R.Esercizio = {es};\n"
                "UPDATE ProtMagazzino SET Progressivo = Progressivo + (SELECT COUNT(*) FROM Riporti WHERE Esercizio = {es}) "
                "WHERE Esercizio = {es};").format(es=es))
        out.append("DROP TABLE Riporti;\nDROP TABLE RiportiDett;")
        out.append("UPDATE MovMagazzino SET DataCompetenza = DataMovimento, AnnoCompetenza = CAST(strftime('%Y', "
                   "DataMovimento) AS INTEGER), MeseCompetenza = CAST(strftime('%m', DataMovimento) AS INTEGER), "
                   "DataDocumento = COALESCE(DataDocumento, DataMovimento), IdUmDoc = (SELECT A.IdUm1 FROM Articoli A "
                   "WHERE A.IdProdotto = MovMagazzino.IdProdotto), QuantitaDoc = Quantita, Prezzo = PrezzoMov "
                   "WHERE FlTipoDocum = 99;")
        out.append("INSERT INTO MovMagazzinoT (Esercizio, Protocollo, IdCausale, DataMovimento, DataCompetenza, "
                   "AnnoCompetenza, MeseCompetenza, DataDocumento, IdContoTp, IdConto, RifDocumento, IdMagazzino1, "
                   "IdMagazzino2, FlEsterna, InternalTS)\n"
                   "SELECT Esercizio, Protocollo, IdCausale, DataMovimento, DataCompetenza, AnnoCompetenza, MeseCompetenza, "
                   "DataDocumento, IdContoTp, IdConto, RifDocumento, IdMagazzino1, IdMagazzino2, 1, 1 FROM MovMagazzino "
                   "WHERE FlTipoDocum = 99;")
        return "\n".join(out)

    @staticmethod
    def sql_saldi(pos):
        """The stock and lot balances from the movements, each column by its flag as the table of
        positions treats it."""
        def ultimo(espr, cond, dopo=0):
            return ("(SELECT %s FROM MovMagazzino M2 INNER JOIN CausaliMagaz C2 ON C2.IdCausale = M2.IdCausale WHERE "
                    "M2.IdProdotto = M.IdProdotto AND M2.IdMagazzino1 = M.IdMagazzino1 AND M2.Esercizio = M.Esercizio AND "
                    "M2.KLotto = M.KLotto AND %s ORDER BY M2.DataMovimento DESC, M2.Protocollo DESC, M2.KMovMag DESC "
                    "LIMIT 1 OFFSET %d)" % (espr, cond, dopo))
        colonne, espr = [], []
        for p, col, fl, tr, _, _ in pos:
            f = "C.%s" % fl
            f2 = "C2.%s" % fl
            if tr == "Quantita":
                e = "SUM(%s * M.Quantita)" % f
            elif tr == "Valore":
                e = "SUM(%s * M.Valore)" % f
            elif tr == "Contatore":
                e = "SUM(%s)" % f
            elif tr == "Prezzo":
                e = "IFNULL(%s, 0)" % ultimo("M2.PrezzoMov", "%s > 0 AND ROUND(M2.PrezzoMov, 6) <> 0" % f2)
            elif tr == "Conto":
                e = "IFNULL(%s, '')" % ultimo("M2.IdConto", "%s <> 0" % f2)
            elif tr in ("DataUltCarico", "DataUltScaric"):
                e = ("MAX(CASE WHEN %s = 2 OR (%s = 1 AND ROUND(M.PrezzoMov, 6) <> 0) THEN M.DataMovimento END)" % (f, f))
            elif tr in ("PrezzoUltCar", "PrezzoScarico"):
                e = "IFNULL(%s, 0)" % ultimo("M2.PrezzoMov", "%s > 0 AND ROUND(M2.PrezzoMov, 6) <> 0" % f2)
            elif tr == "DataPenCarico":
                e = ultimo("M2.DataMovimento", "(C2.FlDataUltCarico = 2 OR (C2.FlDataUltCarico = 1 AND "
                           "ROUND(M2.PrezzoMov, 6) <> 0)) AND %s <> 0" % f2, 1)
            elif tr == "PrezzoPenCar":
                e = "IFNULL(%s, 0)" % ultimo("M2.PrezzoMov", "%s > 0 AND C2.FlPrezzoUltCar > 0 AND "
                                             "ROUND(M2.PrezzoMov, 6) <> 0" % f2, 1)
            else:
                continue
            colonne.append(col)
            espr.append(e)
        out = ["-- The stock balances: each column moved by its flag, as the positions say."]
        out.append("INSERT INTO EsistenzeArt (IdProdotto, IdMagazzino, KLotto, Esercizio, %s)\n"
                   "SELECT M.IdProdotto, M.IdMagazzino1, M.KLotto, M.Esercizio,\n    %s\n"
                   "FROM MovMagazzino M INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale\n"
                   "GROUP BY M.IdProdotto, M.IdMagazzino1, M.KLotto, M.Esercizio;" % (
                       ", ".join(colonne), ",\n    ".join(espr)))
        out.append("-- The average load price where a causal asks for it: loads and opening stock, value over quantity.")
        out.append("UPDATE EsistenzeArt SET PrezzoMedio = CASE WHEN ROUND(AcquistiQta + CaricoLavQta + AcquistiNonV + "
                   "CaricoLavNonV + RIQuantita, 6) <> 0 THEN ROUND((AcquistiVal + CaricoLavVal + RIValore) / (AcquistiQta + "
                   "CaricoLavQta + AcquistiNonV + CaricoLavNonV + RIQuantita), 4) ELSE 0 END WHERE EXISTS (SELECT 1 FROM "
                   "MovMagazzino M INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale WHERE C.FlPrezzoMedio > 0 AND "
                   "M.IdProdotto = EsistenzeArt.IdProdotto AND M.IdMagazzino1 = EsistenzeArt.IdMagazzino AND M.Esercizio = "
                   "EsistenzeArt.Esercizio);")
        # Lot balances: the detail's quantity and its share of the movement's value.
        somme = {}
        for p, col, fl, tr, lot, imp in pos:
            if imp in ("Quantita", "Valore", "QuantitaSottratta", "ValoreSottratto"):
                amount = "D.Quantita" if imp in ("Quantita", "QuantitaSottratta") else "V.Valore"
                if imp == "QuantitaSottratta":
                    e = "CASE WHEN C.FlAcquistiQta = 0 THEN -C.%s * %s ELSE 0 END" % (fl, amount)
                elif imp == "ValoreSottratto":
                    e = "CASE WHEN C.FlAcquistiVal = 0 THEN -C.%s * %s ELSE 0 END" % (fl, amount)
                else:
                    e = "C.%s * %s" % (fl, amount)
                somme.setdefault(lot, []).append(e)
        colonne = list(somme)
        espr = ["SUM(%s)" % " + ".join(somme[c]) for c in colonne]
        colonne += ["DataUltCarico", "PrezzoUltCarico"]
        espr += ["MAX(CASE WHEN C.FlDataUltCarico = 2 OR (C.FlDataUltCarico = 1 AND ROUND(V.Prezzo, 6) <> 0) THEN "
                 "M.DataMovimento END)",
                 "IFNULL((SELECT V2.Prezzo FROM DettagliValorizzati V2 WHERE V2.IdProdotto = M.IdProdotto AND "
                 "V2.IdVariante = D.IdVariante AND V2.Gruppo = D.Gruppo AND V2.IdLotto = D.IdLotto AND V2.IdMagazzino = "
                 "M.IdMagazzino1 AND V2.Esercizio = M.Esercizio AND V2.FlPrezzoUltCar > 0 AND ROUND(V2.Prezzo, 6) <> 0 "
                 "ORDER BY V2.DataMovimento DESC, V2.KMovMag DESC LIMIT 1), 0)"]
        out.append("-- The lot balances: each detail with its share of the movement's value, moved by the same flags.")
        out.append("CREATE TEMP TABLE DettagliValorizzati AS SELECT D.KDettQta, M.KMovMag, M.IdProdotto, D.IdVariante, "
                   "D.Gruppo, D.IdLotto, M.IdMagazzino1 AS IdMagazzino, M.Esercizio, M.DataMovimento, C.FlPrezzoUltCar, "
                   "CASE WHEN ROUND(M.Quantita, 3) <> 0 THEN ROUND(M.Valore / M.Quantita, 4) ELSE 0 END AS Prezzo, "
                   "CASE WHEN ROUND(M.Quantita, 3) <> 0 THEN ROUND(D.Quantita * M.Valore / M.Quantita, 2) ELSE 0 END AS Valore "
                   "FROM DettQtaDoc D INNER JOIN MovMagazzino M ON D.FlTipoDocumento = 99 AND D.KTestaDoc = 0 AND "
                   "D.KRigoDoc = M.KMovMag INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale;")
        out.append("CREATE INDEX DettagliValorizzati_Saldo ON DettagliValorizzati (IdProdotto, IdVariante, Gruppo, IdLotto, "
                   "IdMagazzino, Esercizio, DataMovimento, KMovMag);")
        out.append("INSERT INTO LottiSaldi (IdProdotto, Variante, Gruppo, IdLotto, IdDimensioneD, Esercizio, IdMagazzino, %s)\n"
                   "SELECT M.IdProdotto, D.IdVariante, D.Gruppo, D.IdLotto, '', M.Esercizio, M.IdMagazzino1,\n    %s\n"
                   "FROM DettQtaDoc D INNER JOIN MovMagazzino M ON D.FlTipoDocumento = 99 AND D.KTestaDoc = 0 AND "
                   "D.KRigoDoc = M.KMovMag\n"
                   "INNER JOIN CausaliMagaz C ON C.IdCausale = M.IdCausale\n"
                   "INNER JOIN DettagliValorizzati V ON V.KDettQta = D.KDettQta\n"
                   "GROUP BY M.IdProdotto, D.IdVariante, D.Gruppo, D.IdLotto, M.Esercizio, M.IdMagazzino1;" % (
                       ", ".join(colonne), ",\n    ".join(espr)))
        out.append("DROP TABLE DettagliValorizzati;")
        return "\n".join(out)


def main():
    m = Magazzino()
    m.genera()
    with open(os.path.join(RISORSE, "magazzino_movimenti.sql"), "w", encoding="utf-8", newline="\n") as f:
        f.write(m.script())


if __name__ == "__main__":
    main()
