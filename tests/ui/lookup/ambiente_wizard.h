/*
 * Adds company data to the lookup environment by creating a second SQLite file and pointing the
 * company connection at it. The base constructor has already made the temporary folder and set the
 * dictionary paths, so this one just fills in tables and connection settings.
 */
#pragma once
// The lookup environment with a small company: customers, their destinations (a two-field key)
// and nations, for the wizard's tests.

#include "ambiente_ricerche.h"

struct TAmbienteWizard : TAmbienteRicerche {
    TAmbienteWizard()
    {
        const QString file = Dir.filePath(QStringLiteral("ditta.db"));
        // The rows cover awkward cases: a name with an apostrophe, one containing the word WHERE,
        // and a customer with null credit and date. C2 has destinations 1 and 2, so the customer
        // code alone does not identify a row there; C3 has none.
        CreaDatabaseSQLite(
            file,
            QStringLiteral(
                "CREATE TABLE Clienti (IdConto VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,"
                " RagioneSociale VARCHAR(80) COLLATE NOCASE NOT NULL DEFAULT '', IdNazione VARCHAR(3),"
                " Fido DECIMAL(18,2), DataInserimento DATETIME);\n"
                "CREATE INDEX Clienti_RagioneSociale ON Clienti (RagioneSociale);\n"
                "CREATE TABLE Destinazioni (IdCliente VARCHAR(10) COLLATE NOCASE NOT NULL, Riga INTEGER NOT NULL,"
                " Indirizzo VARCHAR(80), PRIMARY KEY (IdCliente, Riga));\n"
                "CREATE TABLE Nazioni (IdNazione VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,"
                " Descrizione VARCHAR(50));\n"
                "INSERT INTO Clienti VALUES ('C1', 'O''Brien Ltd', 'IE', 1000, '2024-02-01 00:00:00');\n"
                "INSERT INTO Clienti VALUES ('C2', 'Rossi S.p.A.', 'IT', 2500.5, '2023-05-10 00:00:00');\n"
                "INSERT INTO Clienti VALUES ('C3', 'Il WHERE e il come', 'IT', NULL, NULL);\n"
                "INSERT INTO Destinazioni VALUES ('C1', 1, 'Dublin');\n"
                "INSERT INTO Destinazioni VALUES ('C2', 1, 'Milano');\n"
                "INSERT INTO Destinazioni VALUES ('C2', 2, 'Roma');\n"
                "INSERT INTO Nazioni VALUES ('IT', 'Italia');\n"
                "INSERT INTO Nazioni VALUES ('IE', 'Irlanda');\n"));
        // Sets the type and the file but does not open the connection, unlike Login in the base.
        Ditta.SetTipoDataBase(tdbSQLite);
        Ditta.Params().SetValues(QStringLiteral("Database"), file);
    }
};
