#pragma once
// A company on SQLite opened as the main connection ("GlobalDataBase"), with a dictionary folder of
// its own: configurations, fixed texts, and articles whose price has the dictionary's number kind 7
// and whose state has the coded values 1=Aperto, 2=Chiuso. The current user and the forced
// configuration values are given back after each test.

#include "context/config/config_ditta.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline const char *const SchemaDittaReport = R"(
CREATE TABLE Configurazioni (Modulo VARCHAR(4) COLLATE NOCASE NOT NULL, NumConfig VARCHAR(2) COLLATE NOCASE NOT NULL,
  Opzioni TEXT);
CREATE TABLE VociFisse (IdVoceFissa INTEGER NOT NULL PRIMARY KEY, DsVoceFissa VARCHAR(80));
CREATE TABLE VociFisseLingua (IdVoceFissa INTEGER NOT NULL, IdLingua INTEGER NOT NULL, DsVoceFissa VARCHAR(80));
CREATE TABLE Articoli (IdArticolo VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY, Descrizione VARCHAR(40),
  Prezzo DECIMAL(18,4), Stato INTEGER);
INSERT INTO Configurazioni VALUES ('MBAS', '01', 'Valuta=EUR
Intestazione=   Ditta di prova   
Vuota=
Forzata=originale');
INSERT INTO Configurazioni VALUES ('MBAS', '02', 'Valuta=USD');
INSERT INTO VociFisse VALUES (10, 'Fattura');
INSERT INTO VociFisse VALUES (11, 'Bolla');
INSERT INTO VociFisseLingua VALUES (10, 2, 'Invoice');
INSERT INTO Articoli VALUES ('A1', 'Sedia', 12.5, 1);
INSERT INTO Articoli VALUES ('A2', 'L''armadio', 250, 3);
)";

class DittaReport : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CreaDatabaseSQLite(dir.filePath(QStringLiteral("azienda.db")), QString::fromUtf8(SchemaDittaReport));
        QFile f(dir.filePath(QStringLiteral("Articoli.deft")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("_VERSIONE_=1\n"
                "IdArticolo=0|10|0|1|1|1|||0|0|0|1|0|||||Articolo\n"
                "Descrizione=0|40|0|1|1|0|||0|0|0|0|0|||||Descrizione\n"
                "Prezzo=8|0|4|1|1|0|0|99999|7|0|0|0|0|||||Prezzo\n"
                "Stato=2|0|0|1|1|0|||0|0|0|0|0|||||Stato\n"
                "Stato.ElencoValori=1=Aperto|2=Chiuso|Senza uguale|3=\n");
        f.close();
        Apri(db, QStringLiteral("azienda.db"));
        salvaUtente = UtenteCorrente();
        salvaForzati = ValoriConfigForzati();
    }

    void TearDown() override
    {
        UtenteCorrente() = salvaUtente;
        ValoriConfigForzati() = salvaForzati;
    }

    void Apri(TXDatabase &d, const QString &file)
    {
        d.SetDatabaseName(QStringLiteral("GlobalDataBase"));
        d.SetTipoDataBase(tdbSQLite);
        d.Params().SetValues(QStringLiteral("Database"), dir.filePath(file));
        d.SetPathDizionario(dir.path() + QLatin1Char('/'));
        d.Open();
    }

    QTemporaryDir dir;
    TXDatabase db;
    TUtenteCorrente salvaUtente;
    TStringList salvaForzati;
};
