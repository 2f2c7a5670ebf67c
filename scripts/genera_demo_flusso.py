#!/usr/bin/env python3
"""Writes the demo company's document chains: resources/demo/flusso_documenti.sql, loaded after the
suite documents (documenti.sql), for the document-flow analysis.

Customer 00000001 gets an offer taken up by an order, a packing list and two delivery notes of that
order, and one invoice of both notes; the order's third row was bought from suppliers: a purchase
request raised for it, a supplier offer whose two rows led to two supplier orders, the first of them
bought for the customer's row (with its delivery note and invoice), and a third order placed from the
request without an offer. The supplier invoice is reached twice (from its order and from its delivery
note). Keys start at 950001 and series 9 keeps the numbers apart from the other documents.
Dates are days before the day the demo is made. Run it again after a change, and raise the demo
version (shell/demo.h) in the same commit.

The chain's quantities and fulfilment states agree with each other as the sales rules keep them: the
offer's rows are wholly taken by the order; the order's first row is half delivered (state 1), the
second delivered, the third delivered for one piece and balanced for the other (state 2), so the order
is in state 1 with its fulfilled values in proportion; both delivery notes are wholly invoiced (state
2). The order's rows work for a project; a second order of the customer, still open, holds a lotto
product spread over two lots (DettQtaDoc keys from 970001). The packing causals say whether a packing
list keeps the goods committed, and the sales users approve orders (a responsible with two users, an
approver from an amount).
"""
import os

QUI = os.path.dirname(os.path.abspath(__file__))
RISORSE = os.path.join(QUI, "..", "resources", "demo")
CLIENTE, FORNITORE, FORNITORE2 = "00000001", "00000002", "00000003"
SERIE = 9

# (type, head, key, account column or None, key, causal, number, days ago, account)
TESTE = [
    (4, "OfferteCliTeste", "KOfferteCliT", "IdCliente", 950001, "OF", 1, 60, CLIENTE),
    (2, "OrdiniCliTeste", "KOrdiniCliT", "IdCliente", 950001, "OC", 1, 52, CLIENTE),
    (2, "OrdiniCliTeste", "KOrdiniCliT", "IdCliente", 950002, "OC", 2, 5, CLIENTE),
    (15, "RDATeste", "KRDAT", None, 950001, "RA", 1, 50, None),
    (14, "OfferteForTeste", "KOfferteForT", "IdFornitore", 950001, "QF", 1, 47, FORNITORE),
    (12, "OrdiniForTeste", "KOrdiniForT", "IdFornitore", 950001, "OA", 1, 44, FORNITORE),
    (12, "OrdiniForTeste", "KOrdiniForT", "IdFornitore", 950002, "OA", 2, 44, FORNITORE),
    (12, "OrdiniForTeste", "KOrdiniForT", "IdFornitore", 950003, "OA", 3, 42, FORNITORE2),
    (10, "BolleForTeste", "KBolleForT", "IdFornitore", 950001, "BF", 1, 35, FORNITORE),
    (11, "FattureForTeste", "KFattForT", "IdFornitore", 950001, "FA", 1, 30, FORNITORE),
    (3, "PackingTeste", "KPackingT", "IdCliente", 950001, "PK", 1, 28, CLIENTE),
    (0, "BolleCliTeste", "KBolleCliT", "IdCliente", 950001, "DT", 1, 27, CLIENTE),
    (0, "BolleCliTeste", "KBolleCliT", "IdCliente", 950002, "DT", 2, 25, CLIENTE),
    (1, "FattureCliTeste", "KFattCliT", "IdCliente", 950001, "FV", 1, 20, CLIENTE),
]

# (rows table, columns, rows)
RIGHE = [
    ("OfferteCliRighe", ["KOfferteCliT", "NumOrdine", "KOfferteCliR", "IdProdotto", "Descrizione", "QuantitaOrd",
                         "QuantitaSpe", "Prezzo", "FlStato"],
     [(950001, 1, 950101, "LED-P60", "Pannello LED 60x60 40 W", 10, 10, 42.0, 2),
      (950001, 2, 950102, "UPS-1000", "Gruppo di continuità 1000 VA", 2, 2, 215.0, 2)]),
    ("OrdiniCliRighe", ["KOrdiniCliT", "NumOrdine", "KOrdiniCliR", "KOffertaR", "IdProdotto", "Descrizione",
                        "QuantitaOrd", "QuantitaSpe", "QuantitaSal", "Prezzo", "IdProgetto"],
     [(950001, 1, 950201, 950101, "LED-P60", "Pannello LED 60x60 40 W", 10, 4, 0, 42.0, "PRJ-QUADRI"),
      (950001, 2, 950202, 950102, "UPS-1000", "Gruppo di continuità 1000 VA", 2, 2, 0, 215.0, "PRJ-QUADRI"),
      (950001, 3, 950203, 0, "VID-KIT", "Kit videocitofono bifamiliare", 2, 1, 1, 289.0, "PRJ-QUADRI"),
      (950002, 1, 950204, 0, "CAV-0150", "Cavo unipolare 1,5 mmq (matassa 100 m)", 12, 0, 0, 38.5, "")]),
    ("RDARighe", ["KRDAT", "NumOrdine", "KRDAR", "IdProdotto", "Descrizione"],
     [(950001, 1, 950501, "VID-KIT", "Kit videocitofono bifamiliare"),
      (950001, 2, 950502, "SCA-DER", "Scatola di derivazione stagna")]),
    ("OfferteForRighe", ["KOfferteForT", "NumOrdine", "KOfferteForR", "KRDARifR", "KOrdineR", "IdProdotto",
                         "Descrizione"],
     [(950001, 1, 950601, 950501, 950203, "VID-KIT", "Kit videocitofono bifamiliare"),
      (950001, 2, 950602, 950502, 0, "SCA-DER", "Scatola di derivazione stagna")]),
    ("OrdiniForRighe", ["KOrdiniForT", "NumOrdine", "KOrdiniForR", "KOffertaR", "KRDARifR", "IdProdotto",
                        "Descrizione"],
     [(950001, 1, 950701, 950601, 0, "VID-KIT", "Kit videocitofono bifamiliare"),
      (950002, 1, 950702, 950602, 0, "SCA-DER", "Scatola di derivazione stagna"),
      (950003, 1, 950703, 0, 950502, "SCA-DER", "Scatola di derivazione stagna")]),
    ("BolleForRighe", ["KBolleForT", "NumOrdine", "KOrdineR", "KFatturaR", "IdProdotto", "Descrizione"],
     [(950001, 1, 950701, 950801, "VID-KIT", "Kit videocitofono bifamiliare")]),
    ("FattureForRighe", ["KFattForT", "NumOrdine", "KFattForR", "KOrdineR", "IdProdotto", "Descrizione"],
     [(950001, 1, 950801, 950701, "VID-KIT", "Kit videocitofono bifamiliare")]),
    ("PackingRighe", ["KPackingT", "NumOrdine", "KPackingR", "KOrdineR", "IdProdotto", "Descrizione"],
     [(950001, 1, 950301, 950201, "LED-P60", "Pannello LED 60x60 40 W"),
      (950001, 2, 950302, 950202, "UPS-1000", "Gruppo di continuità 1000 VA")]),
    ("BolleCliRighe", ["KBolleCliT", "NumOrdine", "KBolleCliR", "KPackingR", "KOrdineR", "KFatturaR", "IdProdotto",
                       "Descrizione", "Quantita", "QuantitaSaldo", "FlSaldoRigo", "QuantitaEva", "Prezzo", "FlStato"],
     [(950001, 1, 950901, 950301, 950201, 950401, "LED-P60", "Pannello LED 60x60 40 W", 4, 0, 0, 4, 42.0, 2),
      (950001, 2, 950902, 950302, 950202, 950402, "UPS-1000", "Gruppo di continuità 1000 VA", 2, 0, 0, 2, 215.0, 2),
      (950002, 1, 950903, 0, 950203, 950403, "VID-KIT", "Kit videocitofono bifamiliare", 1, 1, 1, 1, 289.0, 2)]),
    ("FattureCliRighe", ["KFattCliT", "NumOrdine", "KFattCliR", "KBollaR", "IdProdotto", "Descrizione", "Quantita",
                         "Prezzo"],
     [(950001, 1, 950401, 950901, "LED-P60", "Pannello LED 60x60 40 W", 4, 42.0),
      (950001, 2, 950402, 950902, "UPS-1000", "Gruppo di continuità 1000 VA", 2, 215.0),
      (950001, 3, 950403, 950903, "VID-KIT", "Kit videocitofono bifamiliare", 1, 289.0)]),
    ("DettQtaDoc", ["KDettQta", "FlTipoDocumento", "KTestaDoc", "KRigoDoc", "IdLotto", "Quantita"],
     [(970001, 2, 950002, 950204, "L-2401", 8), (970002, 2, 950002, 950204, "L-2402", 4)]),
    ("CausaliPacking", ["IdCausale", "DsCausale", "FlImpegnatoDoc"],
     [("PK", "Packing list", 1), ("PS", "Packing list senza impegno", 0)]),
    ("OrdiniCliAddetti", ["IdUtente", "IdResponsabile", "FlApprovazione", "ImportoMin", "FlUtilizzo"],
     [(1, 0, 1, 1000.0, 0), (2, 1, 0, 0.0, 0), (3, 1, 0, 0.0, 0)]),
    ("RifOrdCliFor", ["KOrdCliR", "KOrdForR"], [(950203, 950701)]),
    ("RDARifOrdCli", ["KRDAR", "KOrdCliR"], [(950501, 950203), (950502, 950203)]),
]


def valore(v):
    if isinstance(v, str):
        return "'" + v.replace("'", "''") + "'"
    return str(v)


def script():
    out = ["-- The demo company's document chains, written by scripts/genera_demo_flusso.py: do not edit."]
    for _, testa, chiave, conto, k, causale, numero, giorni, idconto in TESTE:
        data = "datetime(date('now', 'localtime', '-%d days'))" % giorni
        colonne = [chiave, "IdCausale", "Anno", "Serie", "Numero", "DataDocumento"]
        valori = [str(k), valore(causale), "CAST(strftime('%%Y', %s) AS INTEGER)" % data, str(SERIE), str(numero), data]
        if conto:
            colonne.append(conto)
            valori.append(valore(idconto))
        out.append("INSERT INTO %s (%s) VALUES (%s);" % (testa, ", ".join(colonne), ", ".join(valori)))
    for tabella, colonne, righe in RIGHE:
        out.append("INSERT INTO %s (%s) VALUES\n%s;" % (
            tabella, ", ".join(colonne), ",\n".join("(" + ", ".join(valore(v) for v in r) + ")" for r in righe)))
    out.append("-- The chain's amounts, the fulfilled values of its order and offer rows, and the heads' states.")
    out.append(valori_evasione())
    out.append("-- What the totals read of these documents.")
    out.append(colonne_totali())
    out.append("-- The VAT register of series 9 in the years of these invoices, as the other series have theirs.")
    out.append("INSERT OR IGNORE INTO ProtIva (Anno, Serie, DsSerie) SELECT DISTINCT Anno, %d, 'Italia' FROM "
               "FattureCliTeste WHERE Serie = %d UNION SELECT Anno, %d, 'Italia' FROM FattureForTeste WHERE Serie = %d;"
               % (SERIE, SERIE, SERIE, SERIE))
    return "\n".join(out) + "\n"


# What the totals engine reads of the documents written here, as their totals assume it: every row
# at 22 %, its gross amount its net one, the payment term running from the document's date.
DOCUMENTI_TOTALI = [("BolleCliTeste", "BolleCliRighe"), ("FattureCliTeste", "FattureCliRighe"),
                    ("OrdiniCliTeste", "OrdiniCliRighe"), ("OfferteCliTeste", "OfferteCliRighe"),
                    ("BolleForTeste", "BolleForRighe"), ("FattureForTeste", "FattureForRighe"),
                    ("OrdiniForTeste", "OrdiniForRighe"), ("OfferteForTeste", "OfferteForRighe")]


# The heads' states as the rows give them: (head table, key, key value, state).
STATI_TESTE = [("OfferteCliTeste", "KOfferteCliT", 950001, 2), ("OrdiniCliTeste", "KOrdiniCliT", 950001, 1),
               ("OrdiniCliTeste", "KOrdiniCliT", 950002, 0), ("BolleCliTeste", "KBolleCliT", 950001, 2),
               ("BolleCliTeste", "KBolleCliT", 950002, 2)]


def stato_rigo(ordinata, evasa, saldata):
    aperta = round(ordinata - evasa - saldata, 3)
    return 2 if aperta <= 0 else (1 if evasa > 0 else 0)


def valori_evasione():
    """Amounts from quantity and price; the order rows' states and fulfilled values in proportion."""
    out = []
    for righe, q in (("OfferteCliRighe", "QuantitaOrd"), ("OrdiniCliRighe", "QuantitaOrd"),
                     ("BolleCliRighe", "Quantita"), ("FattureCliRighe", "Quantita")):
        out.append("UPDATE %s SET ImportoNetto = ROUND(%s * Prezzo, 2), ImportoNN = ROUND(%s * Prezzo, 2), "
                   "ControvaloreNN = ROUND(%s * Prezzo, 2), ImportoLordo = ROUND(%s * Prezzo, 2), ControvaloreL = "
                   "ROUND(%s * Prezzo, 2) WHERE Prezzo <> 0 AND %s BETWEEN 950001 AND 950999;"
                   % (righe, q, q, q, q, q, "KOfferteCliR" if righe == "OfferteCliRighe" else
                      "KOrdiniCliR" if righe == "OrdiniCliRighe" else "KBolleCliR" if righe == "BolleCliRighe"
                      else "KFattCliR"))
    for tabella, colonne, righe in RIGHE:
        if tabella != "OrdiniCliRighe" and tabella != "OfferteCliRighe":
            continue
        for r in righe:
            v = dict(zip(colonne, r))
            ordinata, evasa, saldata = v["QuantitaOrd"], v["QuantitaSpe"], v.get("QuantitaSal", 0)
            stato = stato_rigo(ordinata, evasa, saldata)
            importo = round(ordinata * v["Prezzo"], 2)
            spedito = importo if stato == 2 else round(importo * (evasa + saldata) / ordinata, 2)
            chiave = "KOrdiniCliR" if tabella == "OrdiniCliRighe" else "KOfferteCliR"
            lordi = ", ImportoSpeditoL = %s, ControvSpeditoL = %s" % (spedito, spedito) if chiave == "KOrdiniCliR" else ""
            out.append("UPDATE %s SET FlStato = %d, ImportoSpedito = %s, ControvSpedito = %s%s WHERE %s = %d;"
                       % (tabella, stato, spedito, spedito, lordi, chiave, v[chiave]))
    for testa, chiave, k, stato in STATI_TESTE:
        out.append("UPDATE %s SET FlStato = %d WHERE %s = %d;" % (testa, stato, chiave, k))
    return "\n".join(out)


def colonne_totali():
    return "\n".join("UPDATE %s SET IdIva = '22', ImportoLordo = ImportoNetto WHERE IdIva = '';\n"
                     "UPDATE %s SET DataPagamento = DataDocumento WHERE DataPagamento IS NULL;\n"
                     "UPDATE %s SET IdPagamento = 'RD' WHERE IdPagamento = '';" % (r, t, t)
                     for t, r in DOCUMENTI_TOTALI)


def main():
    with open(os.path.join(RISORSE, "flusso_documenti.sql"), "w", encoding="utf-8", newline="\n") as f:
        f.write(script())


if __name__ == "__main__":
    main()
