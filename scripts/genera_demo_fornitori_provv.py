#!/usr/bin/env python3
"""Writes what the demo needs to define its provisional suppliers: resources/demo/fornitori_provv.sql,
loaded after the suite documents and balances.

The provisional suppliers themselves come from genera_demo_clienti.py (FornitoriProvv, codes
00000001-00000030, some already defined); here five still pending ones get offer requests (one with a
single provisional product, one with several and a normal row, one with normal rows only), the
provisional products (ArticoliProvv) with their provisional prices (ListiniProvv), a customer offer
naming one of the same products, and account price lists, discounts (one tied to a line of business)
and contract rows on the provisional accounts. It also gives the company the tables and columns the
definition reads (price lists, provisional products, the supplier on an offer-request row), the
offer-request row types (SOFF 01) and the form's one-field table.
Keys start at 960001 and series 7 keeps the numbers apart from the other documents. Dates are days
before the day the demo is made. Run it again after a change, and raise the demo version
(shell/demo.h) in the same commit.
"""
import os

QUI = os.path.dirname(os.path.abspath(__file__))
RISORSE = os.path.join(QUI, "..", "resources", "demo")
SERIE = 7
# SOFF 01: provisional product and gift, definitive product and gift (as the customer offers' SOFC 01).
TIPI = {"PN": 5, "PO": 6, "DN": 1, "DO": 4}

SCHEMA = """\
-- What the definition of provisional suppliers reads and writes.
ALTER TABLE Articoli ADD COLUMN IdTipoRicavo VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE Articoli ADD COLUMN IdTipoCosto VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE ScontiCM ADD COLUMN IdAttivita VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '';
ALTER TABLE ScontiSI ADD COLUMN IdAttivita VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '';
CREATE TABLE ArticoliProvv (
    IdProdotto    VARCHAR(22) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsProdotto    VARCHAR(100) COLLATE NOCASE NOT NULL DEFAULT '',
    DsProdotto1   VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    DsProdotto2   VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '',
    IdMarchio     VARCHAR(8) COLLATE NOCASE NOT NULL DEFAULT '',
    IdSettore     VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdUm1         VARCHAR(3) COLLATE NOCASE DEFAULT 'PZ',
    DataCreazione DATETIME,
    DataDefStato  DATETIME
);
CREATE TABLE ListiniProvv (
    IdListino  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa   VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL,
    DataInizio DATETIME,
    DataFine   DATETIME,
    Prezzo     DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0
);
CREATE INDEX ListiniProvv_Prodotto ON ListiniProvv (IdProdotto);
CREATE TABLE IF NOT EXISTS Listini (
    KListino  INTEGER PRIMARY KEY AUTOINCREMENT,
    IdListino VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DsListino VARCHAR(40) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa  VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    UNIQUE (IdListino, IdDivisa)
);
CREATE TABLE IF NOT EXISTS ListiniD (
    KListino   INTEGER NOT NULL,
    IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdUm       VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DataInizio DATETIME,
    DataFine   DATETIME,
    Prezzo     DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0
);
CREATE INDEX ListiniD_Chiave ON ListiniD (KListino, IdProdotto, IdUm, DataFine);
"""

# (code, description, unit)
PRODOTTI = [
    ("PRV-IMB01", "Scatola in cartone ondulato 40x30x30", "PZ"),
    ("PRV-IMB02", "Film estensibile trasparente 23 micron", "RT"),
    ("PRV-IMB03", "Nastro adesivo in polipropilene 50 mm", "PZ"),
    ("PRV-BUL01", "Bullone testa esagonale M8x40 inox", "PZ"),
    ("PRV-LUB01", "Olio lubrificante per catene 1 l", "PZ"),
]
# (product, list, currency, start days ago, end days ahead or None, price, discount)
PREZZI = [
    ("PRV-IMB01", "ACQ", "EUR", 30, 335, 1.85, 0),
    ("PRV-IMB01", "ACQ", "EUR", 400, -31, 1.70, 0),
    ("PRV-IMB01", "PUB", "EUR", 30, None, 2.90, 5),
    ("PRV-IMB02", "ACQ", "EUR", 30, 335, 12.40, 2),
    ("PRV-IMB03", "ACQ", "EUR", 30, 335, 0.95, 0),
    ("PRV-BUL01", "ACQ", "EUR", 15, 350, 0.22, 0),
    ("PRV-BUL01", "ACQ", "USD", 15, 350, 0.25, 0),
    ("PRV-LUB01", "ACQ", "EUR", 60, 305, 7.80, 3),
]
# Offer requests: (key, provisional supplier, number, days ago, rows (type, product, description, quantity, price))
RICHIESTE = [
    (960001, "00000004", 1, 20, [("PN", "PRV-LUB01", "Olio lubrificante per catene 1 l", 24, 7.80)]),
    (960002, "00000006", 2, 18, [("PN", "PRV-IMB01", "Scatola in cartone ondulato 40x30x30", 500, 1.85),
                                 ("PN", "PRV-IMB02", "Film estensibile trasparente 23 micron", 40, 12.40),
                                 ("PO", "PRV-IMB03", "Nastro adesivo in polipropilene 50 mm", 12, 0),
                                 ("N", "ZC-KITRAC", "Kit raccordi Zentrova", 5, 18.00)]),
    (960003, "00000006", 3, 9, [("PN", "PRV-IMB01", "Scatola in cartone ondulato 40x30x30", 800, 1.80)]),
    (960004, "00000005", 4, 12, [("N", "ZC-TERM01", "Termostato ambiente digitale", 10, 35.00),
                                 ("N", "ZC-VALV12", "Valvola termostatica 1/2\"", 20, 9.50)]),
    (960005, "00000008", 5, 7, [("PN", "PRV-BUL01", "Bullone testa esagonale M8x40 inox", 2000, 0.22)]),
]
# A customer offer naming a provisional product of the requests.
OFFERTA_CLIENTE = (960001, "00000001", 7, 4, [("PN", "PRV-IMB01", "Scatola in cartone ondulato 40x30x30", 100, 3.10)])
# Account price lists, discounts and contract rows of the provisional suppliers.
LISTINI_CF = [("00000004", "PRV-LUB01", 60, 305, 7.50, 2), ("00000006", "PRV-IMB01", 30, 335, 1.75, 0),
              ("00000006", "PRV-IMB02", 30, 335, 12.00, 0)]
SCONTI_CM = [("00000006", "ARR", 30, 335, 4, ""), ("00000006", "RIC", 30, 335, 6, "IND")]
SCONTI_SI = [("00000006", "EUR", 30, 335, 0, 1000, 0), ("00000006", "EUR", 30, 335, 1000, 999999, 2.5)]
CONTRATTI_R = [(1, "00000006")]


def testo(v):
    return "'" + v.replace("'", "''") + "'"


def giorni(n):
    return "datetime(date('now', 'localtime', '%+d days'))" % n


def main():
    out = ["-- The demo's provisional products and price lists, offer requests of provisional suppliers and",
           "-- their account prices, written by scripts/genera_demo_fornitori_provv.py: do not edit.", SCHEMA]
    out.append("-- The supplier of every offer-request row is its request's.")
    out.append("UPDATE OfferteForRighe SET IdFornitoreTp = (SELECT T.IdFornitoreTp FROM OfferteForTeste T WHERE "
               "T.KOfferteForT = OfferteForRighe.KOfferteForT), IdFornitore = (SELECT T.IdFornitore FROM "
               "OfferteForTeste T WHERE T.KOfferteForT = OfferteForRighe.KOfferteForT);")
    out.append("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SOFF', '01', '"
               + "\n".join("TipoRigoProd%s=%d" % (k, v) for k, v in TIPI.items()) + "');")
    out.append("INSERT INTO ArticoliProvv (IdProdotto, DsProdotto, DsProdotto1, IdUm1, DataCreazione) VALUES")
    out.append(",\n".join("(%s, %s, %s, %s, %s)" % (testo(c), testo(d), testo(d[:60]), testo(u), giorni(-40))
                          for c, d, u in PRODOTTI) + ";")
    out.append("INSERT INTO ListiniProvv (IdListino, IdDivisa, IdProdotto, DataInizio, DataFine, Prezzo, Sconto1) VALUES")
    out.append(",\n".join("(%s, %s, %s, %s, %s, %.2f, %g)" % (testo(l), testo(d), testo(p), giorni(-i),
                                                             "NULL" if f is None else giorni(f), pr, sc)
                          for p, l, d, i, f, pr, sc in PREZZI) + ";")
    teste, righe = [], []
    for k, fornitore, numero, fa, rr in RICHIESTE:
        teste.append("(%d, 'QF', CAST(strftime('%%Y', 'now', 'localtime') AS INTEGER), %d, %d, %s, 'FP', %s, 0, 'RD')"
                     % (k, SERIE, numero, giorni(-fa), testo(fornitore)))
        for i, (tipo, prodotto, descr, q, prezzo) in enumerate(rr, 1):
            righe.append("(%d, %d, %d, %s, %s, %g, %.2f, %.2f, %d, 'FP', %s)"
                         % (k, i, TIPI.get(tipo, 1), testo(prodotto), testo(descr), q, prezzo, q * prezzo,
                            960000 + (k - 960000) * 100 + i, testo(fornitore)))
    out.append("INSERT INTO OfferteForTeste (KOfferteForT, IdCausale, Anno, Serie, Numero, DataDocumento, "
               "IdFornitoreTp, IdFornitore, IdDestinazione, IdPagamento) VALUES")
    out.append(",\n".join(teste) + ";")
    out.append("INSERT INTO OfferteForRighe (KOfferteForT, NumOrdine, TipoRigo, IdProdotto, Descrizione, QuantitaOrd, "
               "Prezzo, ImportoNetto, KOfferteForR, IdFornitoreTp, IdFornitore) VALUES")
    out.append(",\n".join(righe) + ";")
    k, cliente, numero, fa, rr = OFFERTA_CLIENTE
    out.append("INSERT INTO OfferteCliTeste (KOfferteCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdClienteTp, "
               "IdCliente, IdDestinazione, IdPagamento) VALUES (%d, 'OF', CAST(strftime('%%Y', 'now', 'localtime') AS "
               "INTEGER), %d, %d, %s, 'CL', %s, 0, 'RD');" % (k, SERIE, numero, giorni(-fa), testo(cliente)))
    out.append("INSERT INTO OfferteCliRighe (KOfferteCliT, NumOrdine, TipoRigo, IdProdotto, Descrizione, QuantitaOrd, "
               "Prezzo, ImportoNetto, KOfferteCliR, IdClienteTp, IdCliente) VALUES")
    out.append(",\n".join("(%d, %d, %d, %s, %s, %g, %.2f, %.2f, %d, 'CL', %s)"
                          % (k, i, TIPI[t], testo(p), testo(d), q, pr, q * pr, 960100 + i, testo(cliente))
                          for i, (t, p, d, q, pr) in enumerate(rr, 1)) + ";")
    out.append("INSERT INTO ListiniCF (IdContoTp, IdConto, IdProdotto, DataValidita, DataFine, Prezzo, Sconto1) VALUES")
    out.append(",\n".join("('FP', %s, %s, %s, %s, %.2f, %g)" % (testo(c), testo(p), giorni(-i), giorni(f), pr, sc)
                          for c, p, i, f, pr, sc in LISTINI_CF) + ";")
    out.append("INSERT INTO ScontiCM (IdContoTp, IdConto, IdCategoriaP, DataV, DataFine, Sconto1, IdAttivita) VALUES")
    out.append(",\n".join("('FP', %s, %s, %s, %s, %g, %s)" % (testo(c), testo(cat), giorni(-i), giorni(f), sc, testo(a))
                          for c, cat, i, f, sc, a in SCONTI_CM) + ";")
    out.append("INSERT INTO ScontiSI (IdContoTp, IdConto, IdDivisa, DataV, DataFine, ScaglioneDa, ScaglioneA, "
               "Sconto1) VALUES")
    out.append(",\n".join("('FP', %s, %s, %s, %s, %g, %g, %g)" % (testo(c), testo(d), giorni(-i), giorni(f), da, a, sc)
                          for c, d, i, f, da, a, sc in SCONTI_SI) + ";")
    out.append("INSERT INTO ContrattiR (KContrattoT, IdContoTp, IdConto) VALUES")
    out.append(",\n".join("(%d, 'FP', %s)" % (k, testo(c)) for k, c in CONTRATTI_R) + ";")
    with open(os.path.join(RISORSE, "fornitori_provv.sql"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
