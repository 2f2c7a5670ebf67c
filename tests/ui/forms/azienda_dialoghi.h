/*
 * Builds a small SQLite database and its dictionary files in a temporary directory and opens them
 * through Db. The constructor does everything in a fixed order: tables and rows, then the .deft
 * and .ric files, then the connection settings, and Open last. Tabella then gives out table
 * objects that point at Db, so they are to be used only while the AziendaDialoghi object lives.
 */
#pragma once
// A temporary company for the common dialogs: causals with a text code (a descriptor with T-SQL
// brackets of its own) and zones with a numeric code, each with a lookup descriptor.

#include "base/errori.h"
#include "data/azienda_prova.h"
#include "data/connection.h"
#include "data/tabella.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

class AziendaDialoghi {
    // Declared before Db, so it is destroyed after it: the database object goes first and the
    // directory with its files is removed last.
    QTemporaryDir FDir;

public:
    explicit AziendaDialoghi(const QString &nome = QStringLiteral("GlobalDatabase"))
    {
        // The data holds the awkward cases the tests rely on: a key with an apostrophe, O'K,
        // written with the quote doubled, and the account code 001 under both CL and FO, so that a
        // code alone does not identify an account.
        const QString file = CreaAziendaDiProva(FDir, QStringLiteral(R"(
CREATE TABLE Causali (
  IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
  DsCausale VARCHAR(40) COLLATE NOCASE);
INSERT INTO Causali VALUES ('FT', 'Fattura');
INSERT INTO Causali VALUES ('NC', 'Nota di credito');
INSERT INTO Causali VALUES ('O''K', 'Con apostrofo');
CREATE TABLE Zone (
  IdZona INTEGER NOT NULL PRIMARY KEY,
  DsZona VARCHAR(40) COLLATE NOCASE);
INSERT INTO Zone VALUES (12, 'Nord');
INSERT INTO Zone VALUES (7, 'Sud');
CREATE TABLE Conti (
  IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL,
  IdConto VARCHAR(8) COLLATE NOCASE NOT NULL,
  RagioneSociale VARCHAR(40) COLLATE NOCASE,
  PRIMARY KEY (IdContoTp, IdConto));
INSERT INTO Conti VALUES ('CL', '001', 'Cliente uno');
INSERT INTO Conti VALUES ('FO', '001', 'Fornitore uno');
INSERT INTO Conti VALUES ('CL', '002', 'Cliente due');
)"));
        // QFile does not create directories, so this must come before the first call to Scrivi.
        QDir().mkpath(FDir.filePath(QStringLiteral("diz")));
        Scrivi(QStringLiteral("diz/Causali.deft"), "_VERSIONE_=1\n"
                                                   "IdCausale=0|3|0|1|1|1|||0|0|0|1|0||||Causali|Causale\n"
                                                   "IdCausale.AssocCampi=DsCausale=C.DsCausale|IdCausale=C.IdCausale\n"
                                                   "DsCausale=0|40|0|1|1|0|||0|0|0|0|0|||||Descrizione\n"
                                                   "KEY.1=U;IdCausale\n");
        Scrivi(QStringLiteral("diz/Causali.ric"), "Select=C.IdCausale, C.DsCausale AS [Descrizione causale] FROM "
                                                  "Causali C\nCampi=2\nCampo00=Codice;60;1;0\n"
                                                  "Campo01=Descrizione;200;1;0\n");
        Scrivi(QStringLiteral("diz/Zone.deft"), "_VERSIONE_=1\n"
                                                "IdZona=2|0|0|1|1|1|||0|0|0|1|0||||Zone|Zona\n"
                                                "DsZona=0|40|0|1|1|0|||0|0|0|0|0|||||Descrizione\n"
                                                "KEY.1=U;IdZona\n");
        Scrivi(QStringLiteral("diz/Zone.ric"), "Select=Z.IdZona, Z.DsZona FROM Zone Z\nCampi=2\n");
        // Accounts of several kinds: the dictionary gives the code no search of its own.
        Scrivi(QStringLiteral("diz/Conti.deft"), "_VERSIONE_=1\n"
                                                 "IdContoTp=0|2|0|1|1|1|||0|0|0|0|0|||||Tipo\n"
                                                 "IdConto=0|8|0|1|1|1|||0|0|0|0|0|||||Codice\n"
                                                 "RagioneSociale=0|40|0|1|1|0|||0|0|0|0|0|||||Ragione sociale\n"
                                                 "KEY.1=U;IdContoTp;IdConto\n");
        // Conditions given by a test have to use this descriptor's alias, as in A.IdContoTp =
        // 'FO'.
        Scrivi(QStringLiteral("diz/Conti.ric"), "Select=A.IdConto, A.RagioneSociale, A.IdContoTp FROM Conti A\nCampi=3\n");
        Db.SetDatabaseName(nome);
        Db.SetTipoDataBase(tdbSQLite);
        Db.SetPathDizionario(FDir.filePath(QStringLiteral("diz")));
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
    }

    // The table comes back bound to Db and named, but not opened; the caller owns it.
    std::unique_ptr<TXTable> Tabella(const QString &nome)
    {
        auto t = std::make_unique<TXTable>();
        t->SetDatabase(&Db);
        t->SetTableName(nome);
        return t;
    }

    TXDatabase Db;

private:
    // The text ends at its first null character. Failing to open or write throws, so the
    // constructor never goes on with a dictionary file it could not write.
    void Scrivi(const QString &nome, const char *testo)
    {
        QFile f(FDir.filePath(nome));
        if (!f.open(QIODevice::WriteOnly) || f.write(testo) < 0)
            throw EXError(QStringLiteral("File di prova non scritto: ") + nome);
    }
};
