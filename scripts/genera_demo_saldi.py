#!/usr/bin/env python3
"""Writes what the demo's balance analysis and last sales read: resources/demo/saldi.sql, loaded after
the suite's documents (documenti.sql), and resources/demo/saldi_scadenze.sql, loaded once the totals
engine has computed the documents' totals (shell/demo_documenti.cpp).

From the documents already made the first derives, as the suite keeps them: the rows' counter-values
and what of each order row is shipped, which delivery notes are invoiced (all but the last month's)
and which invoices are posted (all but the last six weeks'). The second reads the totals the engine
stored: the open instalments of the invoices posted in the last four months (customers' and
suppliers', some past due, bills presented with outcome 2) and advances on some open orders (one fully
prepaid). The customers' balances (SaldiCliFor) are the registries' recalculation, run once every
script after the totals is written (shell/demo_documenti.cpp).
Beside them, for customer and supplier 00000001, a few documents that show every case: a delivery
note whose causal makes no invoice, an unposted credit note, an invoice in dollars with rows in
boxes of 12 and two discounts (negative: the demo company's discounts add with sign 1),
self-invoices, two open orders (one paid in advance in full); they are numbered from 9001 in the
first series, past the year's own numbers. The articles of the documents get their two extra
descriptions and base unit, the currencies the dollar.
Everything is written relative to the day the demo is made, as the documents are. Run it again after
a change, and raise the demo version (shell/demo.h) in the same commit.
"""
import os

QUI = os.path.dirname(os.path.abspath(__file__))
RISORSE = os.path.join(QUI, "..", "resources", "demo")

# (code, extra description 1, extra description 2, base unit)
ARTICOLI = [
    ("CAV-0150", "Sezione 1,5 mmq", "Matassa da 100 m", "MT"),
    ("CAV-0250", "Sezione 2,5 mmq", "Matassa da 100 m", "MT"),
    ("QDR-0412", "Grado IP40", "Portella trasparente", "PZ"),
    ("INT-MAG16", "Curva C", "Potere di interruzione 6 kA", "PZ"),
    ("DIF-0425", "Classe A", "Sensibilità 30 mA", "PZ"),
    ("LED-P60", "4000 K", "Driver incluso", "PZ"),
    ("LED-STR5", "3000 K", "Alimentatore escluso", "PZ"),
    ("TUB-G20", "Colore grigio", "Rotolo da 50 m", "MT"),
    ("SCA-DER", "IP55", "100 x 100 mm", "PZ"),
    ("PRE-SCH", "Serie civile bianca", "", "PZ"),
    ("SEN-PIR", "Portata 8 m", "Montaggio a soffitto", "PZ"),
    ("VID-KIT", "Due famiglie", "Monitor a colori 7 pollici", "PZ"),
    ("UPS-1000", "Line interactive", "Autonomia 10 minuti", "PZ"),
    ("ATT-KIT", "Valigetta rigida", "", "PZ"),
]


def testo(v):
    return "'" + v.replace("'", "''") + "'"


def script():
    out = ["-- The demo's balances and last sales, written by scripts/genera_demo_saldi.py: do not edit."]
    out.append("-- The articles of the documents, with their extra descriptions and base unit; the dollar.")
    # The extra descriptions and the base unit come with the articles table.
    out.append("INSERT OR IGNORE INTO Articoli (IdProdotto, DsProdotto) SELECT DISTINCT IdProdotto, Descrizione "
               "FROM FattureCliRighe WHERE IdProdotto <> '';")
    for codice, ds1, ds2, um in ARTICOLI:
        out.append("UPDATE Articoli SET DsProdotto1 = %s, DsProdotto2 = %s, IdUm1 = %s WHERE IdProdotto = %s;"
                   % (testo(ds1), testo(ds2), testo(um), testo(codice)))
    out.append("INSERT INTO Divise (IdDivisa, DsDivisa, SiglaDivisa, FlMonetaUE, CambioEuro, DecValore, DecPrezzo) "
               "VALUES ('USD', 'Dollaro USA', '$', 0, 1.08, 2, 4);")

    out.append("-- Rows: their value in the accounting currency, and what of an order row is shipped.")
    for righe in ("BolleCliRighe", "BolleForRighe", "FattureCliRighe", "FattureForRighe"):
        out.append("UPDATE %s SET ControvaloreNN = ImportoNetto;" % righe)
    for righe in ("OrdiniCliRighe", "OrdiniForRighe"):
        out.append("UPDATE %s SET ControvaloreNN = ImportoNetto, ControvSpedito = CASE WHEN QuantitaOrd = 0 THEN 0 "
                   "ELSE ROUND(ImportoNetto * QuantitaSpe / QuantitaOrd, 2) END;" % righe)
    for righe in ("FattureCliRighe", "FattureForRighe"):
        out.append("UPDATE %s SET IdUm = (SELECT A.IdUm1 FROM Articoli A WHERE A.IdProdotto = %s.IdProdotto), "
                   "FattConvProd = 1 WHERE IdProdotto <> '';" % (righe, righe))


    out.append("-- Delivery notes: invoiced but the last month's; a causal that makes no invoice.")
    out.append("INSERT INTO CausaliBolleCli (IdCausale, DsCausale, FlTipoDocumento, FlGesRettifiche, FlGeneraFattura) "
               "VALUES ('DV', 'DDT in conto visione', 0, 0, 0);")
    for testa, righe, k in (("BolleCliTeste", "BolleCliRighe", "KBolleCliT"),
                            ("BolleForTeste", "BolleForRighe", "KBolleForT")):
        out.append(("UPDATE {t} SET FlGenFattura = 1 WHERE DataDocumento < datetime(date('now', 'localtime', "
                    "'-30 days'));\n"
                    "UPDATE {r} SET FlGenFattura = 1 WHERE {k} IN (SELECT {k} FROM {t} WHERE FlGenFattura = 1);")
                   .format(t=testa, r=righe, k=k))

    out.append("-- Invoices: posted but the last six weeks'.")
    for testa in ("FattureCliTeste", "FattureForTeste"):
        out.append("UPDATE %s SET FlContab = 1 WHERE DataDocumento < datetime(date('now', 'localtime', '-42 days'));"
                   % testa)

    out.append("-- The documents of customer and supplier 00000001 that show every case.")
    out.append(DOCUMENTI_CONTO)

    out.append("-- What the totals read of these documents.")
    out.append(colonne_totali())
    return "\n".join(out) + "\n"


def script_scadenze():
    out = ["-- What derives from the totals of the demo's documents, written by scripts/genera_demo_saldi.py: "
           "do not edit.",
           "-- It runs after the totals engine has computed them (shell/demo_documenti.cpp)."]
    out.append("-- Advances on every seventh open customer order, a third of what is left.")
    out.append("INSERT INTO AnticipiOrdini (KOrdiniCliT, NumAnticipo, DataIncasso, IncassatoNetto) "
               "SELECT T.KOrdiniCliT, 1, T.DataDocumento, ROUND(R.Controvalore1 / 3, 2) FROM OrdiniCliTeste T "
               "INNER JOIN OrdiniCliTot R ON R.KOrdiniCliT = T.KOrdiniCliT AND R.TipoRecord = 'TDC' "
               "AND R.Progressivo = 101 WHERE T.FlStato < 2 AND T.KOrdiniCliT % 7 = 0 AND R.Controvalore1 <> 0;")
    out.append("-- The two open orders of customer 00000001: one paid in advance in full, one half shipped with "
               "an advance.")
    out.append(ANTICIPI_CONTO)

    out.append("-- Open items of the invoices posted in the last four months: customers' receipts in two "
               "instalments at 30 and 60 days, the bills presented with outcome 2; suppliers' at 60 days. "
               "Instalments due more than a fortnight ago are paid, but every fifth invoice's.")
    out.append(SCADENZE)

    return "\n".join(out) + "\n"


DOCUMENTI_CONTO = """INSERT INTO CausaliFattAut (IdCausale, DsCausale, FlTipoDocumento) VALUES ('AF', 'Autofattura', 1);
INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente, IdPagamento)
SELECT 900001, 'DV', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 9001,
       datetime(date('now', 'localtime', '-5 days')), 'CL', '00000001', 'RB';
INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente, IdPagamento)
SELECT 900002, 'DT', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 9002,
       datetime(date('now', 'localtime', '-4 days')), 'CL', '00000001', 'RB';
INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, TipoRigo, IdProdotto, Descrizione, Quantita, Prezzo, ImportoNetto, ControvaloreNN)
VALUES (900001, 1, 1, 'VID-KIT', 'Kit videocitofono bifamiliare', 1, 289, 289, 289),
       (900002, 1, 1, 'UPS-1000', 'Gruppo di continuità 1000 VA', 2, 215, 430, 430),
       (900002, 2, 1, 'PRE-SCH', 'Presa schuko da incasso', 20, 6.8, 136, 136);
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente, IdPagamento,
                             IdDivisa, FlContab)
SELECT 900001, 'NC', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 9001,
       datetime(date('now', 'localtime', '-3 days')), 'CL', '00000001', 'RD', 'EUR', 0
UNION ALL
SELECT 900002, 'FV', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 9002,
       datetime(date('now', 'localtime', '-2 days')), 'CL', '00000001', 'RB', 'USD', 0;
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, IdProdotto, Descrizione, Quantita, Prezzo, ImportoNetto,
                             ControvaloreNN, IdUm, FattConvProd, Sconto1, Sconto2)
VALUES (900001, 1, 1, 'LED-P60', 'Pannello LED 60x60 40 W - reso', 2, 42, 84, 84, 'PZ', 1, NULL, NULL),
       (900002, 1, 1, 'SCA-DER', 'Scatola di derivazione stagna', 3, 55.2, 141.59, 131.10, 'CF', 12, -10, -5),
       (900002, 2, 1, 'INT-MAG16', 'Interruttore magnetotermico 16 A', 10, 20.1234, 172.06, 159.31, 'PZ', 1, -10, -5);
INSERT INTO FattureAutTeste (KFattAutT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore,
                             IdPagamento, FlContab)
SELECT 900000 + N, 'AF', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 9000 + N,
       datetime(date('now', 'localtime', '-' || (N * 6) || ' days')), 'FO', '00000001', 'RD', 0
FROM (SELECT 1 AS N UNION ALL SELECT 2);
INSERT INTO FattureAutRighe (KFattAutT, NumOrdine, TipoRigo, IdProdotto, Descrizione, Quantita, Prezzo, ImportoNetto, ControvaloreNN)
VALUES (900001, 1, 1, 'CAV-0150', 'Cavo unipolare 1,5 mmq (matassa 100 m)', 4, 38.5, 154, 154),
       (900002, 1, 1, 'TUB-G20', 'Tubo corrugato 20 mm (rotolo 50 m)', 10, 17.3, 173, 173);
-- Two open orders: one to be paid in advance in full, one half shipped.
INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, IdCliente, IdPagamento, FlStato)
SELECT 900000 + N, 'OC', CAST(strftime('%Y', 'now', 'localtime') AS INTEGER), 1, 9000 + N,
       datetime(date('now', 'localtime', '-' || (30 - N * 10) || ' days')), 'CL', '00000001', 'RB', N - 1
FROM (SELECT 1 AS N UNION ALL SELECT 2);
INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, TipoRigo, IdProdotto, Descrizione, QuantitaOrd, QuantitaSpe, QuantitaAnn,
                            Prezzo, ImportoNetto, FlStato, ControvaloreNN, ControvSpedito)
VALUES (900001, 1, 1, 'LED-P60', 'Pannello LED 60x60 40 W', 10, 0, 0, 42, 420, 0, 420, 0),
       (900002, 1, 1, 'DIF-0425', 'Differenziale puro 4 poli 25 A', 4, 2, 0, 96.4, 385.6, 1, 385.6, 192.8),
       (900002, 2, 1, 'SEN-PIR', 'Sensore di presenza a infrarossi', 2, 2, 0, 31.2, 62.4, 2, 62.4, 62.4);
"""

# The first order is paid in full: its advance is what the engine made its total.
ANTICIPI_CONTO = """INSERT INTO AnticipiOrdini (KOrdiniCliT, NumAnticipo, DataIncasso, IncassatoNetto)
SELECT T.KOrdiniCliT, 1, T.DataDocumento, R.Controvalore1 FROM OrdiniCliTeste T
INNER JOIN OrdiniCliTot R ON R.KOrdiniCliT = T.KOrdiniCliT AND R.TipoRecord = 'TDC' AND R.Progressivo = 1
WHERE T.KOrdiniCliT = 900001
UNION ALL SELECT 900002, 1, DataDocumento, 100 FROM OrdiniCliTeste WHERE KOrdiniCliT = 900002;"""

SCADENZE = """CREATE TEMP TABLE DemoRate (N INTEGER PRIMARY KEY, Giorni INTEGER, Quota REAL);
INSERT INTO DemoRate VALUES (1, 30, 0.5), (2, 60, 0.5);
INSERT INTO Scadenze (IdContoTp, IdConto, Esercizio, Protocollo, NumRata, TipoScadenza, FlStato, DataDocumento, NumDocumento,
                      DataScadenza, IdTipoMovimento, Dare, Avere, Esposizione, EsitoEffetto, IdDivisa)
SELECT F.IdClienteTp, F.IdCliente, F.Anno, F.KFattCliT, R.N, 1,
       CASE WHEN F.KFattCliT % 5 <> 0 AND date(F.DataDocumento, '+' || R.Giorni || ' days') < date('now', 'localtime', '-15 days')
            THEN 1 ELSE 0 END,
       F.DataDocumento, CAST(F.Numero AS TEXT), datetime(date(F.DataDocumento, '+' || R.Giorni || ' days')),
       CASE WHEN F.IdPagamento LIKE 'RB%' THEN 'RB' ELSE 'RD' END,
       CASE WHEN C.FlTipoDocumento = 3 THEN 0 ELSE ROUND(T.Controvalore1 * R.Quota, 2) END,
       CASE WHEN C.FlTipoDocumento = 3 THEN ROUND(T.Controvalore1 * R.Quota, 2) ELSE 0 END,
       0,
       CASE WHEN F.IdPagamento LIKE 'RB%' AND date(F.DataDocumento, '+' || R.Giorni || ' days') >= date('now', 'localtime')
            THEN 2 ELSE 0 END,
       'EUR'
FROM FattureCliTeste F
INNER JOIN FattureCliTot T ON T.KFattCliT = F.KFattCliT AND T.TipoRecord = 'TDC' AND T.Progressivo = 1
LEFT JOIN CausaliFattCli C ON C.IdCausale = F.IdCausale
CROSS JOIN DemoRate R
WHERE F.FlContab = 1 AND F.DataDocumento >= datetime(date('now', 'localtime', '-120 days'));
INSERT INTO Scadenze (IdContoTp, IdConto, Esercizio, Protocollo, NumRata, TipoScadenza, FlStato, DataDocumento, NumDocumento,
                      DataScadenza, IdTipoMovimento, Dare, Avere, Esposizione, EsitoEffetto, IdDivisa)
SELECT F.IdFornitoreTp, F.IdFornitore, F.Anno, 100000 + F.KFattForT, 1, 2,
       CASE WHEN F.KFattForT % 5 <> 0 AND date(F.DataDocumento, '+60 days') < date('now', 'localtime', '-15 days')
            THEN 1 ELSE 0 END,
       F.DataDocumento, CAST(F.Numero AS TEXT), datetime(date(F.DataDocumento, '+60 days')), 'BB',
       CASE WHEN C.FlTipoDocumento = 3 THEN T.Controvalore1 ELSE 0 END,
       CASE WHEN C.FlTipoDocumento = 3 THEN 0 ELSE T.Controvalore1 END, 0, 0, 'EUR'
FROM FattureForTeste F
INNER JOIN FattureForTot T ON T.KFattForT = F.KFattForT AND T.TipoRecord = 'TDC' AND T.Progressivo = 1
LEFT JOIN CausaliFattFor C ON C.IdCausale = F.IdCausale
WHERE F.FlContab = 1 AND F.DataDocumento >= datetime(date('now', 'localtime', '-120 days'));
-- A bill presented and not yet due is credited to the customer and stays as his exposure.
UPDATE Scadenze SET Avere = Dare, Esposizione = Dare WHERE TipoScadenza = 1 AND FlStato = 0 AND EsitoEffetto = 2;
DROP TABLE DemoRate;"""

# What the totals engine reads of the documents written here, as their totals assume it: every row
# at 22 %, its gross amount its net one, the payment term running from the document's date.
DOCUMENTI_TOTALI = [("BolleCliTeste", "BolleCliRighe"), ("FattureCliTeste", "FattureCliRighe"),
                    ("OrdiniCliTeste", "OrdiniCliRighe"), ("OfferteCliTeste", "OfferteCliRighe"),
                    ("BolleForTeste", "BolleForRighe"), ("FattureForTeste", "FattureForRighe"),
                    ("OrdiniForTeste", "OrdiniForRighe"), ("OfferteForTeste", "OfferteForRighe"),
                    ("FattureAutTeste", "FattureAutRighe")]


def colonne_totali():
    return "\n".join("UPDATE %s SET IdIva = '22', ImportoLordo = ImportoNetto WHERE IdIva = '';\n"
                     "UPDATE %s SET DataPagamento = DataDocumento WHERE DataPagamento IS NULL;" % (r, t)
                     for t, r in DOCUMENTI_TOTALI)


def main():
    with open(os.path.join(RISORSE, "saldi.sql"), "w", encoding="utf-8", newline="\n") as f:
        f.write(script())
    with open(os.path.join(RISORSE, "saldi_scadenze.sql"), "w", encoding="utf-8", newline="\n") as f:
        f.write(script_scadenze())


if __name__ == "__main__":
    main()
