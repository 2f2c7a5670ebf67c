#pragma once
// A temporary company for the tile tests: the program's schema, a table of orders and an open
// connection (without a name, so that several can live in one test).

#include "data/azienda_prova.h"
#include "data/connection.h"
#include "testi_qt.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

class AziendaTile {
    QTemporaryDir FDir;

public:
    AziendaTile()
    {
        File = CreaAziendaDiProva(FDir, QStringLiteral(R"(
CREATE TABLE Ordini (Id INTEGER PRIMARY KEY, Cliente VARCHAR(20), Importo DOUBLE PRECISION, Data DATETIME, Utente INTEGER);
INSERT INTO Ordini VALUES (1, 'Rossi', 100.5, '2024-03-01 00:00:00', 1);
INSERT INTO Ordini VALUES (2, 'Bianchi', 200, '2024-03-10 00:00:00', 2);
INSERT INTO Ordini VALUES (3, 'Verdi', 1234.25, '2024-02-10 00:00:00', 1);
)"));
        Db = std::make_unique<TXDatabase>();
        Db->SetTipoDataBase(tdbSQLite);
        Db->Params().SetValues(QStringLiteral("Database"), File);
        Db->Open();
    }

    // Runs a statement on the company, outside the tested code.
    void Esegui(const QString &sql) { Db->ExecuteDirect(sql); }
    QVariant Valore(const QString &sql) { return Db->ValoreSQL(sql); }
    QString Cartella() const { return FDir.path(); }

    QString File;
    std::unique_ptr<TXDatabase> Db;
};

// A script over the orders; `extra` goes inside the object (e.g. ",\"NoCache\":true").
inline QString ScriptOrdini(const QString &sql = QStringLiteral("SELECT COUNT(*), SUM(Importo) FROM Ordini WHERE Utente = {Utente}"),
                            const QString &extra = QString())
{
    return QStringLiteral(R"({"Params":[{"ParamName":"Utente","ParamType":"Intero","ParamValue":"1"}],
"Values":[{"ValueName":"Numero","ValueType":"Intero"},{"ValueName":"Totale","ValueType":"Decimale"}],
"SQL":"%1","Titolo":"Ordini utente {Utente}","Valore":"Numero","Hint":"{Numero} ordini per {Totale}"%2})")
        .arg(sql, extra);
}
