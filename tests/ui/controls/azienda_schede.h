/*
 * Builds a throwaway company for the control tests: a SQLite file filled from a script, a
 * dictionary of text files in a temporary directory, and an open connection registered by name.
 * The constructor does all of it in order, so a finished object is ready for use. Tables are then
 * made on request and find the connection through that name, not through a pointer, so the object
 * has to stay alive while they are in use.
 */
#pragma once
// A temporary company with a dictionary table of cards (a coded state, a yes/no flag, a note, a
// category with a lookup search and maintenance, a password) and the table of categories.

#include "base/errori.h"
#include "data/azienda_prova.h"
#include "data/connection.h"
#include "data/tabella.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

class AziendaSchede
{
    // Declared before Db, so it is destroyed after it: the directory with the dictionary outlasts
    // the connection.
    QTemporaryDir FDir;

  public:
    AziendaSchede()
    {
        // S3 holds the odd values: state X is not in the dictionary's list, the flag is '?', and
        // category ZZZ has no row in Categorie. No foreign key is declared, so the insert goes
        // through.
        const QString file = CreaAziendaDiProva(FDir, QStringLiteral(R"(
CREATE TABLE Categorie (
  IdCategoria VARCHAR(6) COLLATE NOCASE NOT NULL PRIMARY KEY,
  Descrizione VARCHAR(40) COLLATE NOCASE);
INSERT INTO Categorie VALUES ('BUL', 'Bulloni');
INSERT INTO Categorie VALUES ('DAD', 'Dadi');
INSERT INTO Categorie VALUES ('VIT', 'Viti');
CREATE TABLE Schede (
  IdScheda VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
  Stato VARCHAR(1) COLLATE NOCASE,
  Attivo VARCHAR(1) COLLATE NOCASE,
  Note VARCHAR(200) COLLATE NOCASE,
  IdCategoria VARCHAR(6) COLLATE NOCASE,
  Segreto VARCHAR(20) COLLATE NOCASE);
INSERT INTO Schede VALUES ('S1', 'S', 'S', 'prima', 'VIT', 'pw');
INSERT INTO Schede VALUES ('S2', 'N', 'N', 'seconda', 'DAD', 'pw');
INSERT INTO Schede VALUES ('S3', 'X', '?', '', 'ZZZ', '');
)"));
        // QFile does not create missing directories, so this one must exist before the first
        // Scrivi.
        QDir().mkpath(FDir.filePath(QStringLiteral("diz")));
        // The byte \xec is an accented i in Latin-1, and one entry of the value list has no equals
        // sign.
        Scrivi(QStringLiteral("diz/Schede.deft"),
               "_VERSIONE_=1\n"
               "IdScheda=0|10|0|1|1|1|||0|0|0|0|0|||||Scheda\n"
               "Stato=0|1|0|1|1|0|||0|0|0|3|0|||||Stato\n"
               "Stato.ElencoValori=S=S\xec|senza uguale|N=No\n"
               "Stato.Help=Stato della scheda\n"
               "Attivo=0|1|0|1|1|0|||0|0|0|0|0|||||Attivo\n"
               "Attivo.Help=Scheda attiva\n"
               "Note=0|200|0|1|1|0|||0|0|0|0|0|||||Note\n"
               "Note.Help=Note libere\n"
               "IdCategoria=0|6|0|1|1|0|||0|0|1|1|1|bbas0026f||Categorie|Categorie|Categoria\n"
               "IdCategoria.Help=Categoria della scheda\n"
               "Segreto=0|20|0|1|1|0|||0|0|0|0|0||***|||Parola chiave\n"
               "KEY.1=U;IdScheda\n");
        Scrivi(QStringLiteral("diz/Categorie.deft"),
               "_VERSIONE_=1\n"
               "IdCategoria=0|6|0|1|1|1|||0|0|0|0|0|||||Categoria\n"
               "Descrizione=0|40|0|1|1|0|||0|0|0|0|0|||||Descrizione\n"
               "KEY.1=U;IdCategoria\n");
        // Tabella repeats this name. Everything is set before Open.
        Db.SetDatabaseName(QStringLiteral("AziendaSchede"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.SetPathDizionario(FDir.filePath(QStringLiteral("diz")));
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
    }

    std::unique_ptr<TXTable> Tabella(const QString &nome)
    {
        // The caller owns the table and receives it not yet opened.
        auto t = std::make_unique<TXTable>();
        t->SetDatabaseName(QStringLiteral("AziendaSchede"));
        t->SetTableName(QStringLiteral("dbo.") + nome);
        return t;
    }

    TXDatabase Db;

  private:
    void Scrivi(const QString &nome, const char *testo)
    {
        QFile f(FDir.filePath(nome));
        // Throwing here stops the constructor, so no test runs with half a dictionary.
        if (!f.open(QIODevice::WriteOnly))
            throw EXError(QStringLiteral("Dizionario di prova non scritto"));
        f.write(testo);
    }
};
