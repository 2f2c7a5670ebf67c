#!/usr/bin/env python3
"""Writes the dictionary descriptors (resources/dictionary/<table>.deft) of the stock tables that the
stock module writes through its keyed client tables, from their CREATE TABLE in
resources/schema/magazzino.sql: the columns in the schema's order (the balance columns and causal
flags in the order of src/warehouse/stock/posizioni_saldi.cpp, which a test checks), the primary key
as the unique key, and the counters (KMovMag, KMagTR, KDettQta) given by the table ("+++").
Run it again after changing one of these tables in the schema.
"""
import os
import re

QUI = os.path.dirname(os.path.abspath(__file__))
RADICE = os.path.join(QUI, "..")
SCHEMA = os.path.join(RADICE, "resources", "schema", "magazzino.sql")
DIZIONARIO = os.path.join(RADICE, "resources", "dictionary")

TABELLE = {
    "ProtMagazzino": "Esercizi di magazzino con il loro protocollo.",
    "MovMagazzinoT": "Testate dei movimenti di magazzino, per esercizio e protocollo.",
    "MovMagazzino": "Righe dei movimenti di magazzino.",
    "DettQtaDoc": "Dettagli di quantità (varianti, collocazioni, lotti) di righe di documenti e movimenti.",
    "EsistenzeArt": "Esistenze e progressivi degli articoli per magazzino ed esercizio.",
    "LottiSaldi": "Saldi per variante, collocazione e lotto, per magazzino ed esercizio.",
    "CLVEsistenzeArtFase": "Saldi del magazzino di fase.",
    "CLVMovMagazzino": "Righe dei movimenti del magazzino di fase.",
    "Lotti": "Anagrafica dei lotti.",
    "PartiteMaga": "Partite di magazzino.",
    "EsistenzeProgetti": "Esistenze degli articoli per progetto.",
    "MovMagazzinoD": "Righe di costo dei movimenti di magazzino.",
}
CONTATORI = {"KMovMag": "MovMagazzino", "KMagTR": "CLVMovMagazzino", "KDettQta": "DettQtaDoc"}


def tipo(sql):
    s = sql.upper()
    if s.startswith("VARCHAR"):
        return 0, int(re.search(r"\((\d+)\)", s).group(1)), 0
    if s.startswith("SMALLINT"):
        return 1, 0, 0
    if s.startswith("INTEGER"):
        return 2, 0, 0
    if s.startswith("DATETIME"):
        return 6, 0, 0
    if s.startswith("FLOAT"):
        return 8, 0, 4
    raise ValueError(sql)


def tabelle():
    testo = open(SCHEMA, encoding="utf-8").read()
    for nome, corpo in re.findall(r"CREATE TABLE (\w+) \((.*?)\n\);", testo, re.S):
        colonne, chiave = [], []
        for riga in corpo.strip().splitlines():
            riga = riga.strip().rstrip(",")
            m = re.match(r"PRIMARY KEY \((.*)\)", riga)
            if m:
                chiave = [c.strip() for c in m.group(1).split(",")]
                continue
            nome_col, resto = riga.split(None, 1)
            colonne.append((nome_col, resto))
            if "PRIMARY KEY" in resto:
                chiave = [nome_col]
        yield nome, colonne, chiave


def main():
    for nome, colonne, chiave in tabelle():
        if nome not in TABELLE:
            continue
        righe = ["\ufeff_VERSIONE_=1", "# " + TABELLE[nome]]
        for col, resto in colonne:
            t, lung, dec = tipo(resto)
            contatore = CONTATORI.get(col) == nome
            # Not required: an empty variant, location or lot is part of many keys.
            richiesto = 0
            righe.append("%s=%d|%d|%d|1|%d|%d|||0|0|0|0|0||%s|||%s" % (
                col, t, lung, dec, 0 if contatore else 1, richiesto, "+++" if contatore else "", col))
        righe.append("")
        righe.append("KEY.1=U;" + ";".join(chiave))
        with open(os.path.join(DIZIONARIO, nome + ".deft"), "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(righe) + "\n")


if __name__ == "__main__":
    main()
