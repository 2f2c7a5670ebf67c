#!/usr/bin/env python3
"""Writes the demo company's document chains: resources/demo/flusso_documenti.sql, loaded after the
suite documents (documenti.sql), for the document-flow analysis.

Customer 00000001 gets an offer taken up by an order, a packing list and two delivery notes of that
order, and one invoice of both notes; the order's third row was bought from suppliers: a purchase
request raised for it, a supplier offer whose two rows led to two supplier orders, the first of them
bought for the customer's row (with its delivery note and invoice), and a third order placed from the
request without an offer. The supplier invoice is reached twice (from its order and from its delivery
note). Keys start at 900001 and series 9 keeps the numbers apart from the other documents.
Dates are days before the day the demo is made. Run it again after a change, and raise the demo
version (shell/demo.h) in the same commit.
"""
import os

QUI = os.path.dirname(os.path.abspath(__file__))
RISORSE = os.path.join(QUI, "..", "resources", "demo")
CLIENTE, FORNITORE, FORNITORE2 = "00000001", "00000002", "00000003"
SERIE = 9

# (type, head, key, account column or None, key, causal, number, days ago, account)
TESTE = [
    (4, "OfferteCliTeste", "KOfferteCliT", "IdCliente", 900001, "OF", 1, 60, CLIENTE),
    (2, "OrdiniCliTeste", "KOrdiniCliT", "IdCliente", 900001, "OC", 1, 52, CLIENTE),
    (15, "RDATeste", "KRDAT", None, 900001, "RA", 1, 50, None),
    (14, "OfferteForTeste", "KOfferteForT", "IdFornitore", 900001, "QF", 1, 47, FORNITORE),
    (12, "OrdiniForTeste", "KOrdiniForT", "IdFornitore", 900001, "OA", 1, 44, FORNITORE),
    (12, "OrdiniForTeste", "KOrdiniForT", "IdFornitore", 900002, "OA", 2, 44, FORNITORE),
    (12, "OrdiniForTeste", "KOrdiniForT", "IdFornitore", 900003, "OA", 3, 42, FORNITORE2),
    (10, "BolleForTeste", "KBolleForT", "IdFornitore", 900001, "BF", 1, 35, FORNITORE),
    (11, "FattureForTeste", "KFattForT", "IdFornitore", 900001, "FA", 1, 30, FORNITORE),
    (3, "PackingTeste", "KPackingT", "IdCliente", 900001, "PK", 1, 28, CLIENTE),
    (0, "BolleCliTeste", "KBolleCliT", "IdCliente", 900001, "DT", 1, 27, CLIENTE),
    (0, "BolleCliTeste", "KBolleCliT", "IdCliente", 900002, "DT", 2, 25, CLIENTE),
    (1, "FattureCliTeste", "KFattCliT", "IdCliente", 900001, "FV", 1, 20, CLIENTE),
]

# (rows table, columns, rows)
RIGHE = [
    ("OfferteCliRighe", ["KOfferteCliT", "NumOrdine", "KOfferteCliR", "IdProdotto", "Descrizione"],
     [(900001, 1, 900101, "LED-P60", "Pannello LED 60x60 40 W"),
      (900001, 2, 900102, "UPS-1000", "Gruppo di continuità 1000 VA")]),
    ("OrdiniCliRighe", ["KOrdiniCliT", "NumOrdine", "KOrdiniCliR", "KOffertaR", "IdProdotto", "Descrizione"],
     [(900001, 1, 900201, 900101, "LED-P60", "Pannello LED 60x60 40 W"),
      (900001, 2, 900202, 900102, "UPS-1000", "Gruppo di continuità 1000 VA"),
      (900001, 3, 900203, 0, "VID-KIT", "Kit videocitofono bifamiliare")]),
    ("RDARighe", ["KRDAT", "NumOrdine", "KRDAR", "IdProdotto", "Descrizione"],
     [(900001, 1, 900501, "VID-KIT", "Kit videocitofono bifamiliare"),
      (900001, 2, 900502, "SCA-DER", "Scatola di derivazione stagna")]),
    ("OfferteForRighe", ["KOfferteForT", "NumOrdine", "KOfferteForR", "KRDARifR", "KOrdineR", "IdProdotto",
                         "Descrizione"],
     [(900001, 1, 900601, 900501, 900203, "VID-KIT", "Kit videocitofono bifamiliare"),
      (900001, 2, 900602, 900502, 0, "SCA-DER", "Scatola di derivazione stagna")]),
    ("OrdiniForRighe", ["KOrdiniForT", "NumOrdine", "KOrdiniForR", "KOffertaR", "KRDARifR", "IdProdotto",
                        "Descrizione"],
     [(900001, 1, 900701, 900601, 0, "VID-KIT", "Kit videocitofono bifamiliare"),
      (900002, 1, 900702, 900602, 0, "SCA-DER", "Scatola di derivazione stagna"),
      (900003, 1, 900703, 0, 900502, "SCA-DER", "Scatola di derivazione stagna")]),
    ("BolleForRighe", ["KBolleForT", "NumOrdine", "KOrdineR", "KFatturaR", "IdProdotto", "Descrizione"],
     [(900001, 1, 900701, 900801, "VID-KIT", "Kit videocitofono bifamiliare")]),
    ("FattureForRighe", ["KFattForT", "NumOrdine", "KFattForR", "KOrdineR", "IdProdotto", "Descrizione"],
     [(900001, 1, 900801, 900701, "VID-KIT", "Kit videocitofono bifamiliare")]),
    ("PackingRighe", ["KPackingT", "NumOrdine", "KPackingR", "KOrdineR", "IdProdotto", "Descrizione"],
     [(900001, 1, 900301, 900201, "LED-P60", "Pannello LED 60x60 40 W"),
      (900001, 2, 900302, 900202, "UPS-1000", "Gruppo di continuità 1000 VA")]),
    ("BolleCliRighe", ["KBolleCliT", "NumOrdine", "KPackingR", "KOrdineR", "KFatturaR", "IdProdotto", "Descrizione"],
     [(900001, 1, 900301, 900201, 900401, "LED-P60", "Pannello LED 60x60 40 W"),
      (900001, 2, 900302, 900202, 900402, "UPS-1000", "Gruppo di continuità 1000 VA"),
      (900002, 1, 0, 900203, 900403, "VID-KIT", "Kit videocitofono bifamiliare")]),
    ("FattureCliRighe", ["KFattCliT", "NumOrdine", "KFattCliR", "IdProdotto", "Descrizione"],
     [(900001, 1, 900401, "LED-P60", "Pannello LED 60x60 40 W"),
      (900001, 2, 900402, "UPS-1000", "Gruppo di continuità 1000 VA"),
      (900001, 3, 900403, "VID-KIT", "Kit videocitofono bifamiliare")]),
    ("RifOrdCliFor", ["KOrdCliR", "KOrdForR"], [(900203, 900701)]),
    ("RDARifOrdCli", ["KRDAR", "KOrdCliR"], [(900501, 900203), (900502, 900203)]),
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
    out.append("-- The VAT register of series 9 in the years of these invoices, as the other series have theirs.")
    out.append("INSERT OR IGNORE INTO ProtIva (Anno, Serie, DsSerie) SELECT DISTINCT Anno, %d, 'Italia' FROM "
               "FattureCliTeste WHERE Serie = %d UNION SELECT Anno, %d, 'Italia' FROM FattureForTeste WHERE Serie = %d;"
               % (SERIE, SERIE, SERIE, SERIE))
    return "\n".join(out) + "\n"


def main():
    with open(os.path.join(RISORSE, "flusso_documenti.sql"), "w", encoding="utf-8", newline="\n") as f:
        f.write(script())


if __name__ == "__main__":
    main()
