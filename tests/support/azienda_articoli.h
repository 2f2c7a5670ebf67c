#pragma once
// A temporary company with one dictionary table of articles, for the tests of the data links and
// of the controls: a code with a position search, a category with a lookup search and maintenance,
// a foreign-currency price, a date, a protected note, a password and a field the dictionary keeps
// unmodifiable.

#include "data/azienda_prova.h"
#include "data/connection.h"
#include "data/tabella.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

class AziendaArticoli {
    // First, so that the files outlive the connection.
    QTemporaryDir FDir;

public:
    AziendaArticoli()
    {
        const QString file = CreaAziendaDiProva(FDir, QStringLiteral(R"(
CREATE TABLE Articoli (
  IdArticolo VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
  Descrizione VARCHAR(40) COLLATE NOCASE,
  IdCategoria VARCHAR(6) COLLATE NOCASE,
  Prezzo DOUBLE PRECISION,
  DataIns DATETIME,
  Note VARCHAR(40) COLLATE NOCASE,
  Segreto VARCHAR(20) COLLATE NOCASE,
  Numero INTEGER NOT NULL DEFAULT 0);
CREATE TABLE Categorie (
  IdCategoria VARCHAR(6) COLLATE NOCASE NOT NULL PRIMARY KEY,
  DsCategoria VARCHAR(40) COLLATE NOCASE,
  KPostIN INTEGER);
INSERT INTO Categorie VALUES ('VIT', 'Viti', 5);
INSERT INTO Categorie VALUES ('DAD', 'Dadi', 0);
INSERT INTO Articoli VALUES ('A1', 'Vite M6', 'VIT', 1234.5, '2024-01-02 00:00:00', 'nota', 'pw1', 7);
INSERT INTO Articoli VALUES ('A2', 'Dado M6', 'DAD', 0.05, NULL, NULL, NULL, 8);
)"));
        QDir().mkpath(FDir.filePath(QStringLiteral("diz")));
        QFile deft(FDir.filePath(QStringLiteral("diz/Articoli.deft")));
        if (!deft.open(QIODevice::WriteOnly))
            throw EXError(QStringLiteral("Dizionario di prova non scritto"));
        deft.write(
            "_VERSIONE_=1\n"
            "IdArticolo=0|10|0|1|1|1|||0|0|0|2|0|||Articoli|Articoli|Codice articolo\n"
            "Descrizione=0|40|0|1|1|0|||0|0|0|0|0|||||Descrizione\n"
            "IdCategoria=0|6|0|1|1|0|||0|0|0|1|2|bbas0026f||Categorie|Categorie|Categoria\n"
            "IdCategoria.Help=Categoria merceologica|F9 per cercarla\n"
            "IdCategoria.AssocCampi=Descrizione=DsCategoria\n"
            "Prezzo=5|0|0|1|1|0|||7|0|0|0|0|||||Prezzo\n"
            "DataIns=6|0|0|1|1|0|||0|0|0|0|0|||||Data inserimento\n"
            "Note=0|40|0|1|1|0|||0|0|1|0|0|||||Note\n"
            "Segreto=0|20|0|1|1|0|||0|0|0|0|0||***|||Parola chiave\n"
            "Numero=2|0|0|1|0|0|||1|0|0|0|0|||||Numero\n"
            "KEY.1=U;IdArticolo\n");
        deft.close();
        QFile categorie(FDir.filePath(QStringLiteral("diz/Categorie.deft")));
        if (!categorie.open(QIODevice::WriteOnly))
            throw EXError(QStringLiteral("Dizionario di prova non scritto"));
        categorie.write("_VERSIONE_=1\n"
                        "IdCategoria=0|6|0|1|1|1|||0|0|0|0|0|||||Categoria\n"
                        "DsCategoria=0|40|0|1|1|0|||0|0|0|0|0|||||Descrizione\n"
                        "KPostIN=2|0|0|1|1|0|||0|0|0|0|0|||||Memo\n"
                        "KEY.1=U;IdCategoria\n");
        categorie.close();
        Db.SetDatabaseName(QStringLiteral("Azienda"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.SetPathDizionario(FDir.filePath(QStringLiteral("diz")));
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
    }

    // The table as a form declares it: persistent fields for its columns.
    std::unique_ptr<TXTable> Articoli()
    {
        auto t = std::make_unique<TXTable>();
        t->setObjectName(QStringLiteral("tArticoli"));
        t->SetDatabaseName(QStringLiteral("Azienda"));
        t->SetTableName(QStringLiteral("dbo.Articoli"));
        auto campo = [&](TField *f, const char *nome) {
            f->SetFieldName(QString::fromLatin1(nome));
            f->SetDataSet(t.get());
        };
        for (const char *nome : {"IdArticolo", "Descrizione", "IdCategoria"})
            campo(new TXStringField(t.get()), nome);
        campo(new TXNumericField(t.get()), "Prezzo");
        campo(new TXDateTimeField(t.get()), "DataIns");
        for (const char *nome : {"Note", "Segreto"})
            campo(new TXStringField(t.get()), nome);
        auto *numero = new TXNumericField(t.get());
        numero->SetTipoNumero(tnInteger);
        campo(numero, "Numero");
        return t;
    }

    // The categories with their memo keys: a lookup table of the articles.
    std::unique_ptr<TXTable> Categorie()
    {
        auto t = std::make_unique<TXTable>();
        t->setObjectName(QStringLiteral("tCategorie"));
        t->SetDatabaseName(QStringLiteral("Azienda"));
        t->SetTableName(QStringLiteral("dbo.Categorie"));
        return t;
    }

    QString Cartella() const { return FDir.path(); }
    TXDatabase Db;
};
